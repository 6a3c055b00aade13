// Base64 decoder of the display runtime on arbitrary text, as XML view files
// carry it: outputs sized exactly as documented (so any write past them
// trips the sanitizer), the capacity variant against the plain one, strip,
// and a round trip of what decoded.
#include "util/Base64.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A heap block of exactly `size` bytes (none for 0).
std::unique_ptr<unsigned char[]> block(int size)
{
    return std::unique_ptr<unsigned char[]>(size > 0 ? new unsigned char[static_cast<std::size_t>(size)] : nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const Base64 base64;
    const char* text = reinterpret_cast<const char*>(data);
    const int n = static_cast<int>(size);

    // Three bytes per four characters, as the decoder's callers provide.
    const int documented = n / 4 * 3;
    auto all = block(documented);
    const int decoded = base64.decode(text, all.get(), n);
    check(decoded >= -1 && decoded <= documented);

    for (const int capacity : {decoded, decoded - 1, 0, 128}) {
        if (capacity < 0)
            continue;
        auto out = block(capacity);
        const int result = base64.decode(text, out.get(), n, capacity);
        if (decoded >= 0 && capacity >= decoded) {
            check(result == decoded);
            check(decoded == 0 || std::memcmp(out.get(), all.get(), static_cast<std::size_t>(decoded)) == 0);
        } else {
            check(result == -1);
        }
    }

    std::vector<char> stripped(text, text + size);
    const int kept = base64.strip(stripped.data(), n);
    check(kept >= 0 && kept <= n);
    for (int i = 0; i < kept; ++i)
        check(base64.ctn(stripped[static_cast<std::size_t>(i)]) != Base64::kForeign);
    check(base64.strip(stripped.data(), kept) == kept);

    if (decoded > 0) {
        const int length = base64.getSize(decoded);
        std::vector<char> encoded(static_cast<std::size_t>(length));
        check(base64.encode(all.get(), encoded.data(), decoded, 0) == length);
        auto again = block(decoded);
        check(base64.decode(encoded.data(), again.get(), length, decoded) == decoded);
        check(std::memcmp(again.get(), all.get(), static_cast<std::size_t>(decoded)) == 0);
    }
    return 0;
}
