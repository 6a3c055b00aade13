// Symbol files on arbitrary bytes: the symbols read are written back as
// XML and freed; the sanitizers and the leak checker watch.
#include "ScratchFile.h"

#include "files/symbolFile.h"
#include "files/viewFileXml.h"
#include "view/pxView.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Texts get their fonts made by the reader: the font library set up as
    // a view load sets it up.
    static const bool fonts = (pxiSetUpFonts(), true);
    (void)fonts;
    const std::string in = scratchInput(data, size, kMaxInput);
    if (in.empty())
        return 0;
    ELEMENT_STRUCT* elements = nullptr;
    if (loadSymbolFile(in.c_str(), &elements) == 0)
        saveViewXml(scratchOutput().c_str(), elements, nullptr, XmlViewPage());
    elementDeleteAll(&elements);
    return 0;
}
