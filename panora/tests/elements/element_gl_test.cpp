// What elements own in a GL context: the font handles of graphs and texts
// and the display list of a polygon.
#include "FontLibrary.h"
#include "GlTestContext.h"
#include "elements/graph.h"
#include "elements/poly.h"
#include "elements/text.h"
#include "ftFontNew.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using drawtest::FontLibrary;

void freeElement(ELEMENT_STRUCT* element)
{
    ELEMENT_STRUCT* head = element;
    elementDelete(element, &head);
}

// Handles sharing the font behind this one.
int references(FNT_FONT_STRUCT* font)
{
    return ftiFont(font->font)->refCount;
}

bool measures(FNT_FONT_STRUCT* font)
{
    char text[] = "-100";
    int size[2] = {0, 0};
    return ftFontStringMetric(font, text, size) == 0 && size[0] > 0 && size[1] > 0;
}

} // namespace

// A graph made from a template gets a handle of its own: deleting the
// template leaves the copy's font working, and each is freed once.
TEST(ElementGl, GraphsOwnTheirFontHandles)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    FontLibrary library;

    ELEMENT_STRUCT* original = elementCreate(ELEMENT_GRAPH);
    ASSERT_NE(original, nullptr);
    auto* graph = static_cast<GRAPH_STRUCT*>(original->typeRecord);
    ASSERT_NE(graph->font, nullptr) << "a new graph gets its label font in the current context";
    EXPECT_TRUE(measures(graph->font));

    ELEMENT_STRUCT* twin = elementCreate(ELEMENT_GRAPH);
    ftFontFree(static_cast<GRAPH_STRUCT*>(twin->typeRecord)->font);
    std::free(twin->typeRecord);
    GRAPH_STRUCT* copy = createGraph(graph);
    ASSERT_NE(copy, nullptr);
    twin->typeRecord = copy;
    EXPECT_NE(copy->font, nullptr);
    EXPECT_NE(copy->font, graph->font);
    EXPECT_EQ(references(copy->font), 2);

    freeElement(original);
    EXPECT_EQ(references(copy->font), 1) << "the template released its own handle";
    EXPECT_TRUE(measures(copy->font)) << "the copy's handle outlives the template's";
    freeElement(twin);
}

TEST(ElementGl, TextReleasesItsFontHandle)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    FontLibrary library;
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT_OLD);
    auto* text = static_cast<TEXT_STRUCT*>(element->typeRecord);
    EXPECT_EQ(text->font, nullptr) << "the handle builder makes it";
    text->font = ftFontCreate(text->fontFamily, text->fontStyle, 20);
    ASSERT_NE(text->font, nullptr);
    FNT_FONT_STRUCT* probe = ftFontCreate(text->fontFamily, text->fontStyle, 20);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(references(probe), 2);
    freeElement(element);
    EXPECT_EQ(references(probe), 1) << "the element released its handle";
    ftFontFree(probe);
}

// Loading a definition builds polygon lists; freeing it in the context it
// loaded in must release them, or every load leaks lists.
TEST(ElementGl, PolygonReleasesItsDisplayList)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    for (int code : {ELEMENT_POLYLINE, ELEMENT_POLYGON}) {
        ELEMENT_STRUCT* element = elementCreate(code);
        auto* poly = static_cast<POLY_STRUCT*>(element->typeRecord);
        ASSERT_EQ(polyMakeList(poly, 0), 0);
        const GLuint list = poly->list;
        ASSERT_TRUE(glIsList(list));
        freeElement(element);
        EXPECT_FALSE(glIsList(list)) << "code " << code;
    }

    // Without a current context the list is left alone.
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_POLYGON);
    auto* poly = static_cast<POLY_STRUCT*>(element->typeRecord);
    ASSERT_EQ(polyMakeList(poly, 0), 0);
    const GLuint list = poly->list;
    context.doneCurrent();
    freeElement(element);
    context.makeCurrent();
    EXPECT_TRUE(glIsList(list));
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
