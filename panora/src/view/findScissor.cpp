// Clip geometry of the groups that hold a scissor element, and the
// conversion of drawing units to window pixels it uses.
#include "elements/scissor.h"
#include "sources/valueConvert.h"
#include "view/elementsRun.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace {

// The clip quad from the scissor element's centre and size, in the group's
// frame.
void setClipCorners(ELEMENT_STRUCT& group, const ELEMENT_STRUCT& scissor)
{
    // Each corner is the centre plus or minus half the size. Example: x 10 with width 4 gives 8
    // and 12.
    const double x = scissor.x, y = scissor.y, w2 = scissor.width / 2.0, h2 = scissor.height / 2.0;
    // With positive sizes the corners run min-x/min-y, max-x/min-y, max-x/max-y, min-x/max-y.
    const double cx[4] = {x - w2, x + w2, x + w2, x - w2};
    const double cy[4] = {y - h2, y - h2, y + h2, y + h2};
    for (int i = 0; i < 4; ++i) {
        group.clipX[i] = static_cast<float>(cx[i]);
        group.clipY[i] = static_cast<float>(cy[i]);
    }
}

// Maps the record's four points to window pixels and stores x, y, width and height. The x extent
// comes from points 0 and 2 and the y extent from points 0 and 1. Example: points 0 (0,0), 1
// (0,10), 2 (20,0) at zoom 2 with both origins 0 give a width of 40 and a height of 20.
void setClipRect(ELEMENT_STRUCT& group, const SCISSOR_STRUCT& record, float x0, float y0, float ox, float oy,
                 float zoom)
{
    float px[4], py[4];
    for (int i = 0; i < 4; ++i)
        pxiDraw2screenpix(&px[i], &py[i], x0, y0, ox, oy, zoom, record.x[i], record.y[i]);
    // Taking the minimum and the absolute difference gives the same rectangle whichever of the two
    // points lies first.
    group.clipRect[0] = pxiDoubleToInt32(std::fmin(px[0], px[2]));
    group.clipRect[1] = pxiDoubleToInt32(std::fmin(py[0], py[1]));
    group.clipRect[2] = pxiDoubleToInt32(std::fabs(double(px[0]) - double(px[2])));
    group.clipRect[3] = pxiDoubleToInt32(std::fabs(double(py[0]) - double(py[1])));
}

// Marks the group as clipping when a member is a scissor (the last one wins).
void findGroupScissor(ELEMENT_STRUCT& group, float x0, float y0, float ox, float oy, float zoom)
{
    // Every scissor member overwrites the clip data, so the last scissor in the list decides it.
    for (ELEMENT_STRUCT* member = group.children; member; member = member->next) {
        // A scissor without a type record is skipped. A group whose scissors all lack one keeps
        // the clipOn of 0 that pxFindScissor set.
        if (member->type != ELEMENT_SCISSOR || !member->typeRecord)
            continue;
        group.clipOn = 1;
        setClipRect(group, *static_cast<SCISSOR_STRUCT*>(member->typeRecord), x0, y0, ox, oy, zoom);
        setClipCorners(group, *member);
    }
}

} // namespace

extern "C" {

// Subtracts the drawing origin, scales by zoom and adds the screen origin. Example: px 15, ox 5,
// zoom 2, x0 100 gives 120. Either output may be null, and the function always returns 0.
int pxiDraw2screenpix(float* outX, float* outY, float x0, float y0, float ox, float oy, float zoom, float px,
                      float py)
{
    if (outX)
        *outX = (px - ox) * zoom + x0;
    if (outY)
        *outY = (py - oy) * zoom + y0;
    return 0;
}

int pxiFindScissor(ELEMENT_STRUCT* list, float x0, float y0, float ox, float oy, float zoom)
{
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        // The flag is cleared before findGroupScissor can set it again, so a group that no longer
        // holds a scissor stops clipping.
        element->clipOn = 0;
        if (element->type != ELEMENT_GROUP)
            continue;
        findGroupScissor(*element, x0, y0, ox, oy, zoom);
        pxiFindScissor(element->children, x0, y0, ox, oy, zoom);
    }
    return 0;
}

// Finds scissors by type alone, without checking the type record. The clip rectangle comes from
// the group's own centre and size through the current GL matrices, and x0 through zoom are only
// passed on. Nested groups are handled by pxiFindScissor, not by this function.
int pxiFindScissor_New(ELEMENT_STRUCT* list, float x0, float y0, float ox, float oy, float zoom)
{
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        element->clipOn = 0;
        if (element->type != ELEMENT_GROUP)
            continue;
        bool hasScissor = false;
        for (const ELEMENT_STRUCT* member = element->children; member; member = member->next)
            hasScissor = hasScissor || member->type == ELEMENT_SCISSOR;
        if (hasScissor) {
            element->clipOn = 1;
            // Writes the group's geometry to standard output for each clipping group it finds.
            std::printf("sx = %f sy = %f sw = %f sh = %f\n", element->x, element->y, element->width,
                        element->height);
            // Moves to the group's corner at (x - w/2, y - h/2). The Projection has to be built
            // between the push and the pop to capture that translation, and the pop leaves the
            // caller's model-view unchanged.
            glPushMatrix();
            glTranslatef(element->x, element->y, 0.0f);
            glTranslatef(-element->width / 2.0f, -element->height / 2.0f, 0.0f);
            const Projection p;
            glPopMatrix();
            // The three local corners are the origin, the width along x and the height along y.
            // The first corner gives the position, and the differences from it give the width and
            // height.
            const double corners[3][2] = {{0.0, 0.0}, {element->width, 0.0}, {0.0, element->height}};
            double wx[3], wy[3];
            for (int i = 0; i < 3; ++i)
                p.window(corners[i][0], corners[i][1], wx[i], wy[i]);
            element->clipRect[0] = pxiDoubleToInt32(wx[0]);
            element->clipRect[1] = pxiDoubleToInt32(wy[0]);
            element->clipRect[2] = pxiDoubleToInt32(wx[1] - wx[0]);
            element->clipRect[3] = pxiDoubleToInt32(wy[2] - wy[0]);
        }
        pxiFindScissor(element->children, x0, y0, ox, oy, zoom);
    }
    return 0;
}

} // extern "C"
