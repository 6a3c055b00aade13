/*
 * Keeps a test-controlled clock and a log of library paths behind one mutex, and defines the C
 * entry points apiGetTime and apiDllOpen that read and feed them. setClock switches apiGetTime to
 * a stored time; useWallClock switches back.
 */
#include "PanoraTestHost.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sys/time.h>

namespace {

std::mutex hostMutex;
bool manualClock = false;
double clockSeconds = 0.0;
long reads = 0;
std::vector<std::string> libraries;

} // namespace

namespace testhost {

void setClock(double seconds)
{
    std::lock_guard<std::mutex> lock(hostMutex);
    manualClock = true;
    clockSeconds = seconds;
}

void advanceClock(double seconds)
{
    std::lock_guard<std::mutex> lock(hostMutex);
    // While the wall clock is in use, this changes only the stored value, and the next setClock
    // replaces it.
    clockSeconds += seconds;
}

void useWallClock()
{
    std::lock_guard<std::mutex> lock(hostMutex);
    manualClock = false;
}

long clockReads()
{
    std::lock_guard<std::mutex> lock(hostMutex);
    return reads;
}

std::vector<std::string> openedLibraries()
{
    std::lock_guard<std::mutex> lock(hostMutex);
    return libraries;
}

void forgetOpenedLibraries()
{
    std::lock_guard<std::mutex> lock(hostMutex);
    libraries.clear();
}

} // namespace testhost

extern "C" {

__attribute__((visibility("default"))) double apiGetTime(void)
{
    std::lock_guard<std::mutex> lock(hostMutex);
    // Counted before the mode check, so manual reads and wall-clock reads both show in clockReads.
    ++reads;
    if (manualClock)
        return clockSeconds;
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

__attribute__((visibility("default"))) void* apiDllOpen(const char* path)
{
    {
        std::lock_guard<std::mutex> lock(hostMutex);
        libraries.emplace_back(path != nullptr ? path : "");
    }
    // The path is logged and the lock released before dlopen, so a null path still appears as ""
    // and code run by the loader can call apiGetTime without waiting on this mutex.
    if (path == nullptr)
        return nullptr;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        std::printf("host apiDllOpen: %s\n", error != nullptr ? error : path);
    }
    return library;
}

} // extern "C"
