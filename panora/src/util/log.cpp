#include "util/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMessageCapacity = 1024;   // 1023 characters and the terminator
constexpr int kLogCapacity = 16384;      // 16383 characters and the terminator

std::atomic<int> logLevel{PX_LOG_ERROR};

// The drawing thread and every view's data thread log at the same time: the
// print and the append happen under one lock, so the copy keeps print order.
std::mutex logMutex;
char logText[kLogCapacity];
int logFill = 0;

void logFormatted(int level, const char* format, va_list args)
{
    if (level > logLevel.load(std::memory_order_relaxed))
        return;
    char message[kMessageCapacity];
    const int wanted = std::vsnprintf(message, sizeof message, format, args);
    if (wanted < 0)
        return;
    const int length = wanted < kMessageCapacity ? wanted : kMessageCapacity - 1;

    std::lock_guard<std::mutex> lock(logMutex);
    std::fputs(message, stdout);
    if (logFill + length <= kLogCapacity - 1) {
        std::memcpy(logText + logFill, message, static_cast<size_t>(length));
        logFill += length;
        logText[logFill] = '\0';
    }
}

} // namespace

extern "C" {

void setLogLevel(int level)
{
    logLevel.store(level, std::memory_order_relaxed);
}

int logMsg(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logFormatted(level, format, args);
    va_end(args);
    return 0;
}

int logMsgData(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logFormatted(PX_LOG_INFO, format, args);
    va_end(args);
    return 0;
}

int getLogMsg(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    std::lock_guard<std::mutex> lock(logMutex);
    const int length = logFill < size - 1 ? logFill : size - 1;
    std::memcpy(buffer, logText, static_cast<size_t>(length));
    buffer[length] = '\0';
    logFill = 0;
    logText[0] = '\0';
    return 0;
}

} // extern "C"
