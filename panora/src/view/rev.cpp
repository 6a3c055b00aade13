#include "view/rev.h"

#include <cstdio>

namespace {

constexpr int kReleaseNumber = 304;
constexpr int kMajor = 3, kMinor = 4, kPatch = 1;
// The stamp of the release, fixed so that every build of it reports the same.
constexpr const char* kBuildDate = "Feb 27 2025";
constexpr const char* kBuildTime = "16:40:00";

char release[128];
char buildStamp[256];

} // namespace

extern "C" {

int PGet_releasenr(void)
{
    return kReleaseNumber;
}

const char* PGet_releaseshort(void)
{
    std::snprintf(release, sizeof release, "%d.%d.%d", kMajor, kMinor, kPatch);
    return release;
}

const char* PGet_release(void)
{
    std::snprintf(release, sizeof release, "Panora display runtime %d.%d.%d, 2024", kMajor, kMinor, kPatch);
    return release;
}

const char* get_ctime(void)
{
    std::snprintf(buildStamp, sizeof buildStamp, "%s %s", kBuildDate, kBuildTime);
    return buildStamp;
}

} // extern "C"
