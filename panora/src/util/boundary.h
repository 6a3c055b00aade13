#pragma once
// The edge of the C interface. The C++ inside (containers, strings, the
// XML parser, threads) reports running out of memory or resources by
// exceptions, which must not leave a C function: a C caller cannot catch
// them, and they would end the process.
#include "util/log.h"

#include <exception>
#include <new>

// Runs `body` and returns what it returns; an exception ends at this edge
// with one line "<function>: <reason>" at log level 1 and `failed`.
template <class Result, class Body>
Result pxiAtBoundary(const char* function, Result failed, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        logMsg(PX_LOG_ERROR, "%s: out of memory\n", function);
    } catch (const std::exception& error) {
        logMsg(PX_LOG_ERROR, "%s: %s\n", function, error.what());
    } catch (...) {
        logMsg(PX_LOG_ERROR, "%s: failed\n", function);
    }
    return failed;
}
