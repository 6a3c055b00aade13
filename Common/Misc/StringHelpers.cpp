#include "Misc/StringHelpers.h"

#include <algorithm>
#include <vector>

namespace ZOLT {
namespace Misc {

namespace {

// After a hit the search resumes as many characters on as the set is long;
// with a longer set that may pass the end, which then leaves an empty last part.
std::vector<std::string> cut(const std::string& text, const std::string& separators)
{
    std::vector<std::string> parts;
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type hit = text.find_first_of(separators, pos);
        if (hit == std::string::npos)
            break;
        parts.push_back(text.substr(pos, hit - pos));
        pos = hit + separators.size();
    }
    parts.push_back(pos < text.size() ? text.substr(pos) : std::string());
    return parts;
}

} // namespace

int StringCount(const std::string& text, const std::string& separators)
{
    return static_cast<int>(cut(text, separators).size()) - 1;
}

std::string StringSection(const std::string& text, const std::string& separators, int from, int to)
{
    const std::vector<std::string> parts = cut(text, separators);
    const int count = static_cast<int>(parts.size());
    if (to < 0)
        to += count;
    if (from < 0)
        from = std::max(from + count, 0);
    const int last = std::max(from, to);

    std::string result;
    for (int i = from; i <= last && i < count; ++i) {
        if (i > from)
            result += '.';
        result += parts[i];
    }
    return result;
}

} // namespace Misc
} // namespace ZOLT
