// The SDK's property store reading a "Properties" file of arbitrary bytes:
// the entries read are written to a file of their own and read back into a
// second store; the sanitizers and the leak checker watch.
#include "ScratchFile.h"

#include "Misc/Property.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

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
    // Whatever was read can be kept.
    if (!store.writeXmlFile(scratchOutput()))
        __builtin_trap();
    ZOLT::Misc::Property back;
    back.readXmlFile(scratchOutput());
    return 0;
}
