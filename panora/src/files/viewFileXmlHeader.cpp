// The XML view file functions over the view header.
#include "files/viewFileXml.h"

#include "util/boundary.h"

namespace {

// Copies only the view rectangle and the colour; legacyText has no place in the document.
XmlViewPage pageOf(const VIEW_HEADER_STRUCT& header)
{
    XmlViewPage page;
    page.x = header.x;
    page.y = header.y;
    page.width = header.width;
    page.height = header.height;
    page.color[0] = header.r;
    page.color[1] = header.g;
    page.color[2] = header.b;
    return page;
}

} // namespace

extern "C" {

int loadFileXml(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header)
{
    return pxiAtBoundary("loadFileXml", -1, [&] {
        XmlViewPage page;
        bool pageRead = false;
        const int result = loadViewXml(path, elements, sources, &page, &pageRead);
        // The header changes only on success and only when the document had a header; a NULL
        // header is allowed and just discards the page that was read.
        if (result == 0 && pageRead && header) {
            header->x = page.x;
            header->y = page.y;
            header->width = page.width;
            header->height = page.height;
            header->r = page.color[0];
            header->g = page.color[1];
            header->b = page.color[2];
        }
        return result;
    });
}

int saveFileXml(const char* fileName, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                VIEW_HEADER_STRUCT* header)
{
    return pxiAtBoundary("saveFileXml", -1, [&] {
        // A NULL header writes the page's defaults: a zero rectangle and a black background.
        return saveViewXml(fileName, elements, sources, header ? pageOf(*header) : XmlViewPage());
    });
}

} // extern "C"
