#pragma once
// The operating-system layer of the font library.

// The calling thread's current GLX context, null when none.
void* ftApiGetGlContext(void);
// A handle for reading a directory, null when it cannot be opened.
void* ftApiOpenDir(const char* path);
// The next entry name into a 256-byte buffer (cut to 255 characters); 1, or 0
// at the end or for a null handle or buffer.
int ftApiReadDir(void* handle, char* name);
// 1, or 0 for null.
int ftApiCloseDir(void* handle);
// 1 when the path names a regular file (opening anything else, a pipe say,
// could block).
int ftApiIsRegularFile(const char* path);
