// Path strings of XML view files on arbitrary text: every polyline holds
// points, every point is finite with weight 1, and the number of points
// stays within what the string's tokens can ask for.
#include "files/Path.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kMaxInput = 8192;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser traces every token on standard output.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size > kMaxInput)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Path path;
    const auto polylines = path.pointsFromString(text);

    // A token draws at most one set: a curve's samples and its end, or an arc.
    const std::size_t perToken = static_cast<std::size_t>(Path::kMaxCurveSamples) + 1;
    std::size_t points = 0;
    for (const auto& line : polylines) {
        check(!line.empty());
        for (const auto& p : line) {
            check(std::isfinite(p.x) && std::isfinite(p.y));
            check(p.w == 1.0);
        }
        points += line.size();
    }
    check(points <= (size + 1) * perToken);
    return 0;
}
