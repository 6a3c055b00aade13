#pragma once
// Opening outside input for reading. Only a regular file has an end to read
// to: a FIFO would block or never end, a device such as /dev/zero never
// ends, and a directory holds no bytes.
#include <stdio.h>

extern "C" {

// The file open for binary reading when `path` names a regular file; NULL
// otherwise, with errno set (EISDIR for a directory, EINVAL for anything
// else that is no regular file). Never waits for a FIFO's writer.
FILE* pxiOpenRegularFile(const char* path);

} // extern "C"
