// The SDK's XML document reader on arbitrary bytes: an accepted document is
// walked through the element wrapper's getters and written back; the
// sanitizers and the leak checker watch.
#include "ScratchFile.h"

#include "XML/XmlDocument.h"
#include "XML/XmlElement.h"

#include <tinyxml.h>

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

// Depth is bounded by the reader's nesting limit.
void walk(ZOLT::XML::XmlElement element)
{
    for (; element.valid(); element = element.nextElement()) {
        volatile std::size_t seen = element.name().size() + element.value().size();
        for (const TiXmlAttribute* a = element.data()->FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            seen = seen + element.getAttributeString(name, 256).size();
            seen = seen + static_cast<std::size_t>(element.getAttributeInt(name, 0));
            seen = seen + static_cast<std::size_t>(element.getAttributeBool(name, false));
            const double number = element.getAttributeDouble(name, 0.0);
            seen = seen + (number == number ? 1 : 0);
        }
        (void)seen;
        walk(element.firstElement());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string in = scratchInput(data, size, kMaxInput);
    if (in.empty())
        return 0;
    ZOLT::XML::XmlDocument document;
    if (!document.read(in))
        return 0;
    walk(document.root());
    // What was read can always be written.
    if (!document.write(scratchOutput()))
        __builtin_trap();
    return 0;
}
