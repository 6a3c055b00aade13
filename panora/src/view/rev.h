#pragma once
// Release number and texts of the display runtime. The text functions return
// process-wide buffers that the next call of the same family overwrites:
// PGet_release and PGet_releaseshort share one buffer.

extern "C" {

// 304: release 3.4 (the binary writer writes releases 303 and 304 only).
int PGet_releasenr(void);
// "3.4.1".
const char* PGet_releaseshort(void);
// A one-line banner (at most 127 characters) with the version and its year.
const char* PGet_release(void);
// The build stamp, "Feb 27 2025 16:40:00".
const char* get_ctime(void);

} // extern "C"
