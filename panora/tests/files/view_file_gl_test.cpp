// The fonts of graphs and texts read from a view file, made in the GL
// context current during the load by the font library with its
// compiled-in faces.
#include "GlTestContext.h"
#include "LettrixTestSupport.h"
#include "ModelTestSupport.h"
#include "ViewFileTestSupport.h"

#include "elements/graph.h"
#include "elements/text.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace viewtest;
using sampleview::Definition;

namespace {

struct FontCase {
    int code; // ELEMENT_GRAPH or ELEMENT_TEXT
    const char* family;
    int style;
    int size;
    bool handle;        // a font handle after the load
    int scalable;       // the text's fontScalable then
    const char* readAs; // the graph's family after the load (its fallback)
};

template <class Record>
Record* recordOf(ELEMENT_STRUCT* element)
{
    return static_cast<Record*>(element->typeRecord);
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// A font is made for every size the library can build, by a face it has
// near the one asked for; a size below 1 gets no handle and one warning,
// and the stored family, style and size are kept, so the file saved again
// is the same. The graph's own fallback font is a bitmap family at a size
// it does not offer: it still gets its handle.
TEST(ViewFileFonts, FontsOfGraphsAndTextsFromTheFile)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    lettrixtest::Library library{{}, 0};
    const FontCase cases[] = {
        {ELEMENT_TEXT, "Arial", 1, 30, true, 1, nullptr},
        {ELEMENT_TEXT, "Courier [fixed]", 2, 14, true, 0, nullptr},
        {ELEMENT_TEXT, "Courier [fixed]", 1, 13, true, 0, nullptr}, // the nearest strike
        {ELEMENT_TEXT, "No Such Family", 1, 20, true, 1, nullptr},  // the library's stand-in
        {ELEMENT_TEXT, "Arial", 1, 0, false, 0, nullptr},
        {ELEMENT_TEXT, "Arial", 4, -7, false, 0, nullptr},
        {ELEMENT_GRAPH, "Helvetica [fixed]", 4, 40, true, 0, "Helvetica [fixed]"},
        {ELEMENT_GRAPH, "Arial", 1, 41, true, 0, "Courier [fixed]"},
        {ELEMENT_GRAPH, "Arial", 8, 12, true, 0, "Courier [fixed]"},
    };
    Definition model;
    int refused = 0;
    for (const FontCase& c : cases) {
        ELEMENT_STRUCT* element = elementCreate(c.code);
        ASSERT_NE(element, nullptr);
        elementAppend(element, &model.elements);
        if (c.code == ELEMENT_TEXT) {
            auto* t = recordOf<TEXT_STRUCT>(element);
            std::snprintf(t->fontFamily, sizeof t->fontFamily, "%s", c.family);
            t->fontStyle = c.style;
            t->fontSize = c.size;
        } else {
            auto* g = recordOf<GRAPH_STRUCT>(element);
            std::snprintf(g->fontFamily, sizeof g->fontFamily, "%s", c.family);
            g->fontStyle = c.style;
            g->fontSize = c.size;
        }
        refused += c.handle ? 0 : 1;
    }
    Files files;
    files.save("fonts.v", model);

    setLogLevel(2);
    modeltest::takeLog();
    Definition read;
    ASSERT_EQ(load(files.path("fonts.v"), read), 0);
    const std::string log = modeltest::takeLog();
    setLogLevel(1);
    EXPECT_EQ(occurrences(log, "is not available"), size_t(refused)) << log;

    ELEMENT_STRUCT* element = read.elements;
    for (const FontCase& c : cases) {
        ASSERT_NE(element, nullptr);
        SCOPED_TRACE(std::string(c.family) + " style " + std::to_string(c.style) + " size " + std::to_string(c.size));
        if (c.code == ELEMENT_TEXT) {
            const auto* t = recordOf<TEXT_STRUCT>(element);
            EXPECT_EQ(t->font != nullptr, c.handle);
            if (c.handle)
                EXPECT_EQ(t->fontScalable, c.scalable);
            else
                EXPECT_NE(log.find(element->name), std::string::npos) << "the warning names the element";
            EXPECT_STREQ(t->fontFamily, c.family);
            EXPECT_EQ(t->fontStyle, c.style);
            EXPECT_EQ(t->fontSize, c.size);
        } else {
            const auto* g = recordOf<GRAPH_STRUCT>(element);
            EXPECT_NE(g->font, nullptr);
            EXPECT_STREQ(g->fontFamily, c.readAs);
        }
        element = element->next;
    }

    // The graphs' fallbacks are what the file now holds; the texts keep theirs.
    files.save("again.v", read);
    Definition second;
    ASSERT_EQ(load(files.path("again.v"), second), 0);
    files.save("third.v", second);
    EXPECT_EQ(files.bytesOf("third.v"), files.bytesOf("again.v"));
}
