// The SDK's property store reading a "Properties" file of arbitrary bytes:
// the entries read are written to a file of their own, which must read back
// into a second store with every entry; the sanitizers and the leak checker
// watch.
#include "ScratchFile.h"

#include "Misc/Property.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string in = scratchInput(data, size, kMaxInput);
    if (in.empty())
        return 0;
    ZOLT::Misc::Property store;
    if (!store.readXmlFile(in))
        return 0;
    for (const char* key : {"a", "a.b.c", "Map.View.Zoom", ""}) {
        volatile int seen = store.getInt(key, 0) + (store.getSwitch(key, false) ? 1 : 0);
        seen = seen + static_cast<int>(store.getString(key, std::string()).size());
        (void)store.getDouble(key, 0.0);
        (void)seen;
    }
    // Whatever was read can be kept, and what is kept reads back whole:
    // written again, the entries read back give the same file.
    const std::string out = scratchOutput();
    if (!store.writeXmlFile(out))
        __builtin_trap();
    const std::string written = fileBytes(out);
    ZOLT::Misc::Property back;
    if (!back.readXmlFile(out) || !back.writeXmlFile(out) || fileBytes(out) != written)
        __builtin_trap();
    return 0;
}
