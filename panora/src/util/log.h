#pragma once
// The runtime's log: messages at or below the process-wide level are printed
// on standard output as formatted (no prefix, no added newline) and copied
// into an in-memory log of at most 16,383 characters, which getLogMsg hands
// out and empties. Safe to call from any thread: the data thread logs too.

extern "C" {

// Levels of logMsg; setLogLevel(0) silences the log.
enum { PX_LOG_ERROR = 1, PX_LOG_WARNING = 2, PX_LOG_INFO = 3 };

// Messages whose level is above `level` are dropped (initially 1: errors only).
void setLogLevel(int level);

// Formats the message (cut at 1023 characters), prints it and appends it to
// the in-memory log when the log then stays within 16,383 characters (a
// message that does not fit is printed only). Returns 0.
int logMsg(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The log function handed to data-source drivers: logMsg at level 3.
int logMsgData(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies the in-memory log into `buffer` (at most size - 1 characters, always
// terminated) and empties the log. Without a buffer (NULL or size < 1) nothing
// is copied and the log is kept. Returns 0.
int getLogMsg(char* buffer, int size);

} // extern "C"
