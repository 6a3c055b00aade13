// XML view files on arbitrary bytes: whatever is read is written back as
// XML and freed; the sanitizers and the leak checker watch.
#include "ScratchFile.h"

#include "files/viewFileXml.h"
#include "view/pxView.h"
#include "sources/dataType.h"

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
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    VIEW_HEADER_STRUCT header{};
    if (loadFileXml(in.c_str(), &elements, &sources, &header) == 0)
        saveFileXml(scratchOutput().c_str(), elements, sources, &header);
    elementDeleteAll(&elements);
    delDataTypeAll(&sources, 0);
    return 0;
}
