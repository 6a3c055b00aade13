// Stored values reach the handle builders and draw functions unchecked:
// non-finite corners and matrices, empty and 1 x 1 pictures, empty texts,
// texts of the umlaut codes and of bytes above 127, absurd sizes and
// widths, unterminated strings. None may crash, trip the sanitizers or
// leave a GL error, selected or not, static or running.
#include "DrawFixture.h"
#include "ModelTestSupport.h"
#include "LettrixTestSupport.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/text.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using drawtest::DrawTest;
using modeltest::freeElement;

namespace {

// NaN compares false with everything and infinity overflows any sum, so each builder and draw
// function below meets values that no range check written as a comparison catches.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Unchecked cast of the type record: each spoiler must name the record of the element code its
// case creates.
template <class Record>
Record& recordOf(ELEMENT_STRUCT* element)
{
    return *static_cast<Record*>(element->typeRecord);
}

// `what` names the case in the failure trace and is also matched word for word in the test, `code`
// goes to elementCreate, and `spoil` writes the bad values into the built element.
struct Case {
    std::string what;
    int code;
    std::function<void(ELEMENT_STRUCT*)> spoil;
};

// Each list must hold at most four values; std::copy does not stop at the end of the arrays.
void corners(float (&x)[4], float (&y)[4], std::initializer_list<float> xs, std::initializer_list<float> ys)
{
    std::copy(xs.begin(), xs.end(), x);
    std::copy(ys.begin(), ys.end(), y);
}

// Sets the text through textSetNewText, as a zero-terminated string, instead of writing the
// record's buffer.
void setText(ELEMENT_STRUCT* element, const std::string& text)
{
    textSetNewText(element, text.c_str());
}

std::vector<Case> cases()
{
    // One RGBA pixel; the image lambdas capture it by value, so each copy still holds the data
    // when the case runs after cases() has returned.
    const std::vector<uint8_t> one = {10, 20, 30, 128};
    return {
        {"rect with NaN and infinite corners", ELEMENT_RECT,
         [](ELEMENT_STRUCT* e) {
             auto& r = recordOf<RECT_STRUCT>(e);
             corners(r.x, r.y, {kNaN, 0, kInf, -kInf}, {0, kNaN, 10, kInf});
             r.pattern = 33;
             r.lineWidth = 1e30f;
         }},
        {"rect of one point, negative width", ELEMENT_RECT,
         [](ELEMENT_STRUCT* e) {
             auto& r = recordOf<RECT_STRUCT>(e);
             corners(r.x, r.y, {5, 5, 5, 5}, {5, 5, 5, 5});
             r.lineWidth = -40.0f;
         }},
        {"rect style from a damaged file", ELEMENT_RECT,
         [](ELEMENT_STRUCT* e) {
             auto& r = recordOf<RECT_STRUCT>(e);
             r.stippleFactor = -7;
             r.antialias = 99;
             r.fillColor[3] = kNaN;
             r.pattern = 60; // beyond the patterns, with whatever bits the record holds
         }},
        {"line with NaN ends", ELEMENT_LINE,
         [](ELEMENT_STRUCT* e) {
             auto& l = recordOf<LINE_STRUCT>(e);
             l.x1 = kNaN, l.y1 = kInf, l.x2 = -kInf, l.y2 = 3;
             l.lineWidth = kNaN;
         }},
        {"line of width 0 and a zero stipple factor", ELEMENT_LINE,
         [](ELEMENT_STRUCT* e) {
             auto& l = recordOf<LINE_STRUCT>(e);
             l.x2 = 50;
             l.lineWidth = 0.0f;
             l.stippleFactor = 0;
             l.stipplePattern = 0;
         }},
        {"scissor with infinite corners", ELEMENT_SCISSOR,
         [](ELEMENT_STRUCT* e) {
             auto& s = recordOf<SCISSOR_STRUCT>(e);
             corners(s.x, s.y, {-kInf, kInf, kNaN, 0}, {kInf, kInf, 0, kNaN});
         }},
        {"image with NaN corners", ELEMENT_IMAGE,
         [one](ELEMENT_STRUCT* e) {
             auto& i = recordOf<IMAGE_STRUCT>(e);
             corners(i.cornerX, i.cornerY, {kNaN, 0, kInf, 9}, {0, -kInf, kNaN, 9});
             // 1 x 1 matches the four bytes of `one`.
             i.pixelWidth = i.pixelHeight = 1;
             loadTextureFromData(one.data(), &i);
         }},
        {"image of a 1 x 1 picture", ELEMENT_IMAGE,
         [one](ELEMENT_STRUCT* e) {
             auto& i = recordOf<IMAGE_STRUCT>(e);
             corners(i.cornerX, i.cornerY, {0, 0, 40, 40}, {0, 40, 40, 0});
             i.pixelWidth = i.pixelHeight = 1;
             loadTextureFromData(one.data(), &i);
             i.fillColor[3] = kInf;
         }},
        {"image of a 0 x 0 picture", ELEMENT_IMAGE,
         [one](ELEMENT_STRUCT* e) {
             // The pixel size is left as the new record holds it, so the load reads the picture at
             // that size.
             auto& i = recordOf<IMAGE_STRUCT>(e);
             corners(i.cornerX, i.cornerY, {0, 0, 40, 40}, {0, 40, 40, 0});
             loadTextureFromData(one.data(), &i);
         }},
        {"image naming an unknown texture", ELEMENT_IMAGE,
         [](ELEMENT_STRUCT* e) { recordOf<IMAGE_STRUCT>(e).texture = 987654; }},
        {"empty text", ELEMENT_TEXT, [](ELEMENT_STRUCT* e) { setText(e, ""); }},
        {"text of the umlaut codes", ELEMENT_TEXT, [](ELEMENT_STRUCT* e) { setText(e, "\x01\x02\x03\x04\x05\x06\x07"); }},
        {"text of bytes above 127", ELEMENT_TEXT,
         [](ELEMENT_STRUCT* e) {
             std::string high;
             for (int c = 128; c < 256; ++c)
                 high += char(c);
             setText(e, high);
         }},
        {"fixed-size text of bytes above 127", ELEMENT_TEXT,
         [](ELEMENT_STRUCT* e) {
             // The family is edited in before the text is set, so the high bytes are laid out with
             // that family.
             char family[] = "Helvetica [fixed]";
             EDIT_VALUE_STRUCT v{};
             v.string = family;
             editTextx(e, e->handles, 123, 0, &v);
             setText(e, "\x80\x81\xfe\xff\x01");
         }},
        {"text with a NaN matrix and huge size", ELEMENT_TEXT,
         [](ELEMENT_STRUCT* e) {
             auto& t = recordOf<TEXT_STRUCT>(e);
             t.matrix[0] = kNaN;
             t.matrix[3] = kInf;
             t.size = 2000000000;
             t.fontSize = 1;
         }},
        {"text with a negative size and unknown alignment", ELEMENT_TEXT,
         [](ELEMENT_STRUCT* e) {
             auto& t = recordOf<TEXT_STRUCT>(e);
             t.size = -30;
             t.align = 77;
             t.strokeWidth = 1e9f;
         }},
        {"text with unterminated strings", ELEMENT_TEXT,
         [](ELEMENT_STRUCT* e) {
             auto& t = recordOf<TEXT_STRUCT>(e);
             // Both buffers are filled to their full size with no zero byte left in either.
             std::memset(t.text, 'W', sizeof t.text);
             std::memset(e->attr.text, 'M', sizeof e->attr.text);
             e->attr.textSet = 1;
         }},
        {"text of an unknown family", ELEMENT_TEXT,
         [](ELEMENT_STRUCT* e) {
             auto& t = recordOf<TEXT_STRUCT>(e);
             // The font handle is freed and cleared before the family is overwritten, and the
             // family then has no zero byte either.
             ftFontFree(t.font);
             t.font = nullptr;
             std::memset(t.fontFamily, 'Z', sizeof t.fontFamily);
         }},
    };
}

// The font library is a fixture member, so it is started before each test body and ended after it.
class BadInput : public DrawTest {
protected:
    lettrixtest::Library library{{}, 0};
};

} // namespace

TEST_F(BadInput, DrawsWithoutCrashOrGlError)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // A fresh element for each case: the handles are built once so the record is complete,
        // then spoiled, then rebuilt so the bad values pass through the handle builder before any
        // draw.
        ELEMENT_STRUCT* element = elementCreate(c.code);
        ASSERT_NE(element, nullptr);
        element->setPickSticky(element);
        c.spoil(element);
        element->setPickSticky(element);
        // The rebuild may rewrite the attribute text, so the unterminated text is written again
        // for the draws. The branch depends on the case's name, so renaming that case drops it
        // silently.
        if (c.what == "text with unterminated strings") {
            std::memset(element->attr.text, 'M', sizeof element->attr.text);
            element->attr.textSet = 1;
        }
        // All four combinations of selected and running; draw() checks glGetError after each one.
        for (int selected : {0, 1}) {
            for (int running : {0, 1}) {
                element->selected = selected;
                element->attr.runDrawn = uint8_t(running);
                draw(element);
            }
        }
        // And once more through a zoomed view.
        draw(element, 3.0f);
        // Freed inside the loop, so each case starts from its own element and the library outlives
        // every text element.
        freeElement(element);
    }
}
