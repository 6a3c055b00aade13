/*
 * Walks an element list once per draw, the top level first and groups recursively. Each top-level
 * call resets the process-wide state the walk keeps: eight blink clocks, a shrinking depth offset
 * and the line scale. For each element it copies the set attributes of its group, runs its actions
 * when the view runs, moves the matrix to the element's position and draws it through the element
 * type's callbacks. Groups set up scissor or stencil clipping around their members. A stopped view
 * draws everything as defined, group outlines included, without running actions.
 */
#include "view/elementsRun.h"

#include "actions/runaction.h"
#include "elements/elementType.h"
#include "sources/valueConvert.h"
#include "util/apiLinux.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>

namespace {

// Half periods of the blink clocks 1 to 8, in seconds.
constexpr double kBlinkHalfPeriod[8] = {2.0, 1.0, 0.5, 0.25, 0.166, 0.125, 0.1, 0.083};
// Each element multiplies the offset by kDepthStep and gets the depth range [0, 1 - (kDepthStart -
// offset)]. The first element's far end is about 0.999998 and the second's about 0.999996,
// approaching 0.9 over a very long list.
constexpr double kDepthStart = 0.1;
constexpr double kDepthStep = 0.99998;

struct BlinkClock {
    bool on = false;
    double toggled = 0.0;
};
BlinkClock blinkClocks[8];
double depthOffset = kDepthStart;

// Advanced once per top-level draw, so a clock turns at most once a draw. Clock 3, with a half
// period of 0.5 s, turns on the first draw that comes more than 0.5 s after its last turn.
void advanceBlinkClocks()
{
    const double now = apiGetTime();
    for (int i = 0; i < 8; ++i) {
        // A clock set back (a wall clock stepped back) turns at once rather
        // than holding still until it is back where it was.
        if (now - blinkClocks[i].toggled > kBlinkHalfPeriod[i] || now < blinkClocks[i].toggled) {
            blinkClocks[i].on = !blinkClocks[i].on;
            blinkClocks[i].toggled = now;
        }
    }
}

// Pixels per drawing unit along x under the current matrices.
float projectedLineScale()
{
    // If the matrices scale by 2, the two points land 200 pixels apart in x and the scale is 2.0.
    // The y direction is not measured.
    const Projection p;
    double x0, y0, x1, y1;
    p.window(0.0, 0.0, x0, y0);
    p.window(100.0, 100.0, x1, y1);
    return static_cast<float>((x1 - x0) / 100.0);
}

void inherit(ELEMENT_ATTR_STRUCT& attr, const ELEMENT_ATTR_STRUCT& group)
{
    // Only what the group has set is copied, and it overrides the element's own setting.
    if (group.lineStyleSet) {
        attr.lineStyleSet = group.lineStyleSet;
        attr.lineStyle = group.lineStyle;
        attr.stippleFactor = group.stippleFactor;
        attr.stipplePattern = group.stipplePattern;
    }
    if (group.lineWidthSet) {
        attr.lineWidthSet = group.lineWidthSet;
        attr.lineWidth = group.lineWidth;
    }
    if (group.strokeSet) {
        attr.strokeSet = group.strokeSet;
        std::memcpy(attr.stroke, group.stroke, sizeof attr.stroke);
    }
    if (group.fillSet) {
        attr.fillSet = group.fillSet;
        std::memcpy(attr.fill, group.fill, sizeof attr.fill);
    }
    if (group.visibleSet) {
        attr.visibleSet = group.visibleSet;
        attr.visible = group.visible;
    }
    if (group.textSet) {
        attr.textSet = group.textSet;
        // Copies one byte less than the buffer and then terminates, so the element's text always
        // ends within its buffer.
        std::memcpy(attr.text, group.text, sizeof attr.text - 1);
        attr.text[sizeof attr.text - 1] = '\0';
    }
}

bool blinkShows(const ELEMENT_ATTR_STRUCT& attr)
{
    // Blinking applies only when both blink and blinkSet are on and the rate is 1 to 8. Rate 3
    // follows clock index 2, and any other rate shows the element steadily.
    if (!attr.blink || !attr.blinkSet || attr.blinkRate < 1 || attr.blinkRate > 8)
        return true;
    return blinkClocks[attr.blinkRate - 1].on;
}

void drawSlot(ELEMENT_STRUCT* element, RENDER_PARAM_STRUCT* params, float xOffset, float yOffset)
{
    // A type code without an entry, or an entry without the callback, draws nothing.
    const PX_ELEMENT_TYPE* type = elementType(element->type);
    if (type && type->draw)
        type->draw(element, &element->attr, params, xOffset, yOffset);
}

void drawRunSlot(ELEMENT_STRUCT* element, RENDER_PARAM_STRUCT* params)
{
    const PX_ELEMENT_TYPE* type = elementType(element->type);
    if (type && type->drawRun)
        type->drawRun(element, &element->attr, params);
}

// Scissor box from the clip corners 0, 1 and 2 under the current matrices;
// a mirrored or empty quad gives an empty box rather than a GL error.
void setScissorBox(const ELEMENT_STRUCT& group)
{
    const Projection p;
    double x[3], y[3];
    for (int i = 0; i < 3; ++i)
        p.window(group.clipX[i], group.clipY[i], x[i], y[i]);
    // Width is corner 1's x minus corner 0's, and height is corner 2's y minus corner 0's. Corners
    // at x 10 and 110 give width 100, while a corner 1 to the left of corner 0 gives 0.
    const int x0 = pxiDoubleToInt32(x[0]), y0 = pxiDoubleToInt32(y[0]);
    const int w = pxiDoubleToInt32(x[1]) - x0, h = pxiDoubleToInt32(y[2]) - y0;
    glScissor(x0, y0, w > 0 ? w : 0, h > 0 ? h : 0);
}

// Raises the stencil inside the group's clip quad: level 0 starts from a
// cleared buffer, deeper levels raise only where every quad above did.
void markStencil(const ELEMENT_STRUCT& group, int level)
{
    // Level 0 writes 1 inside the quad, and level n turns n into n + 1 wherever the quad covers.
    // The final test passes where the stencil exceeds the level, so members of a level-1 group
    // draw only where 2 was written, inside both quads. Colour writes are masked so the quad
    // itself never shows.
    glEnable(GL_STENCIL_TEST);
    if (level == 0) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    } else {
        glStencilFunc(GL_EQUAL, level, 0xFF);
        glStencilOp(GL_KEEP, GL_INCR, GL_INCR);
    }
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex2f(group.clipX[i], group.clipY[i]);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_LESS, level, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void drawGroupMembers(ELEMENT_STRUCT* group, int runMode, int halt, int clipEnabled, RENDER_PARAM_STRUCT* params,
                      int level)
{
    // A stopped traversal clips only when clipEnabled is set, while a running one always clips
    // groups that have clipOn.
    const bool clips = group->clipOn && (runMode != 0 || clipEnabled);
    const bool scissor = params->scissorType == 1;
    if (clips) {
        if (scissor) {
            setScissorBox(*group);
            glEnable(GL_SCISSOR_TEST);
        } else {
            markStencil(*group, level);
        }
    }
    // Stopped with scissors: the outline first, the members over it; with
    // the stencil the members first; running, no outline at all.
    if (runMode == 0 && scissor)
        drawSlot(group, params, 0.0f, 0.0f);
    // Each clipping level adds one, so a nested group tests against its parent's value. With
    // scissors the level rises even without clipping, and the scissor path does not read it.
    const int memberLevel = clips || scissor ? level + 1 : level;
    drawUserElements(group->children, &group->attr, runMode, halt, clipEnabled, params, memberLevel);
    if (clips)
        glDisable(scissor ? GL_SCISSOR_TEST : GL_STENCIL_TEST);
    // With the stencil, the outline is drawn after the test is turned off, so its own quad never
    // clips it.
    if (runMode == 0 && !scissor)
        drawSlot(group, params, 0.0f, 0.0f);
}

void drawElement(ELEMENT_STRUCT* element, int runMode, int halt, int clipEnabled, RENDER_PARAM_STRUCT* params,
                 int level, float xOffset, float yOffset)
{
    // Scissor elements show as outlines only in a stopped draw with clipEnabled 0. Any type other
    // than the group, the scissor and the plain types draws nothing.
    if (element->type == ELEMENT_GROUP) {
        drawGroupMembers(element, runMode, halt, clipEnabled, params, level);
    } else if (element->type == ELEMENT_SCISSOR) {
        if (runMode == 0 && !clipEnabled)
            drawSlot(element, params, 0.0f, 0.0f);
    } else if (pxiIsPlainType(element->type)) {
        drawSlot(element, params, xOffset, yOffset);
        // In a running view a plain element draws its defined look first and its run-time callback
        // over it.
        if (runMode != 0)
            drawRunSlot(element, params);
    }
}

} // namespace

extern "C" {

int drawUserElements(ELEMENT_STRUCT* list, ELEMENT_ATTR_STRUCT* parentAttr, int runMode, int halt, int clipEnabled,
                     RENDER_PARAM_STRUCT* params, int stencilLevel)
{
    if (!params)
        return 0;
    // The top-level call resets the per-draw state. Nested calls keep it, except that without line
    // scaling they set the scale back to 1.0.
    if (!parentAttr) {
        depthOffset = kDepthStart;
        pkSetLineScale(params->useLineScaling ? projectedLineScale() : 1.0f);
        advanceBlinkClocks();
    } else if (!params->useLineScaling) {
        pkSetLineScale(1.0f);
    }
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        if (params->useDepthBuffer) {
            depthOffset *= kDepthStep;
            glDepthRange(0.0, 1.0 - (kDepthStart - depthOffset));
        }
        // Group attributes are copied in before the element's own actions run, so a value a
        // group's actions set reaches its members on that same draw, and a member's action can
        // still override it.
        if (parentAttr)
            inherit(element->attr, *parentAttr);
        const bool shown = blinkShows(element->attr);
        // A line without actions draws at its position as offsets instead
        // of being moved there.
        const bool translate = element->type != ELEMENT_LINE || element->actions;
        // A line without actions passes its position to its draw callback as offsets instead.
        const float xOffset = translate ? 0.0f : element->x;
        const float yOffset = translate ? 0.0f : element->y;
        if (translate) {
            glPushMatrix();
            glTranslatef(element->x, element->y, 0.0f);
        }
        if (runMode == 0) {
            element->attr.runDrawn = 0;
            drawElement(element, runMode, halt, clipEnabled, params, stencilLevel, xOffset, yOffset);
        } else {
            // Actions run before the visibility test, so an action can show or hide its element in
            // the same draw. A hidden group skips its members entirely, their actions included.
            doAction(element, halt);
            element->attr.runDrawn = 1;
            if (element->attr.visible && shown)
                drawElement(element, runMode, halt, clipEnabled, params, stencilLevel, xOffset, yOffset);
        }
        if (translate)
            glPopMatrix();
    }
    // Restores the full range so that whatever is drawn next is not confined to the last element's
    // range.
    if (params->useDepthBuffer)
        glDepthRange(0.0, 1.0);
    zuFinish();
    return 0;
}

int pxiIsPlainType(int type)
{
    switch (type) {
    case ELEMENT_GRAPH:
    case ELEMENT_RECT:
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
    case ELEMENT_TEXT:
    case ELEMENT_LINE:
    case ELEMENT_IMAGE:
    case ELEMENT_BUTTON:
    case ELEMENT_SLIDER:
        return 1;
    default:
        return 0;
    }
}

int checkError(void)
{
    // Bounded: a lost context may report its loss again and again.
    int left = 64;
    // Prints at most 64 errors per call, and the loop ends there even if more remain.
    for (GLenum error = glGetError(); error != GL_NO_ERROR && left-- > 0; error = glGetError())
        std::printf("[%s:%d]  %s  failed with error %s\n", "elementsRun", 39, "drawing",
                    reinterpret_cast<const char*>(gluErrorString(error)));
    return 0;
}

} // extern "C"
