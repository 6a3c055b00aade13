// A library loaded by the OS helper test: it does not link the helpers, so
// every api* call below must be resolved from the executable that loads it.

#include <cstring>
#include <string>

extern "C" {
double apiGetTime();
void* apiOpenDir(const char* path);
int apiReadDir(void* handle, char* name);
int apiCloseDir(void* handle);

__attribute__((visibility("default"))) void* probeGetTimeAddress()
{
    return reinterpret_cast<void*>(&apiGetTime);
}

__attribute__((visibility("default"))) double probeGetTime()
{
    return apiGetTime();
}

// Lists `path` as "name\n" lines into `out`; returns the number of entries,
// or -1 when the directory does not open or `out` is too small.
__attribute__((visibility("default"))) int probeListDirectory(const char* path, char* out, int size)
{
    void* handle = apiOpenDir(path);
    if (handle == nullptr)
        return -1;
    std::string listing;
    char name[256];
    int count = 0;
    while (apiReadDir(handle, name) == 1) {
        listing += name;
        listing += '\n';
        ++count;
    }
    apiCloseDir(handle);
    if (static_cast<int>(listing.size()) >= size)
        return -1;
    std::memcpy(out, listing.c_str(), listing.size() + 1);
    return count;
}
}
