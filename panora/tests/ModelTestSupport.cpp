/*
 * Test helpers over the runtime's log, its allocation-failure switch and the element model.
 * failEachAllocation empties the log with takeLog before each attempt and reads it again
 * afterwards. makeRect builds a rectangle and its handles, which expectHandles compares against a
 * list such as the box layout from boxHandles.
 */
#include "ModelTestSupport.h"

#include "elements/rect.h"
#include "util/alloc.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace modeltest {

std::string takeLog()
{
    // The vector starts zeroed, and the extra byte past 16384 is where the string can end.
    std::vector<char> buffer(16384 + 1);
    getLogMsg(buffer.data(), int(buffer.size()));
    return buffer.data();
}

int failEachAllocation(const std::function<bool()>& create, const std::string& message)
{
    constexpr int kLimit = 10000;
    for (int failing = 0; failing < kLimit; ++failing) {
        // Discards earlier messages so the check below sees only this attempt's log.
        takeLog();
        pxiFailAllocationAfter(failing);
        const bool made = create();
        // Normal allocation comes back before the log is read, so the check itself cannot be made
        // to fail.
        pxiFailAllocationAfter(-1);
        if (made)
            return failing;
        EXPECT_NE(takeLog().find(message), std::string::npos) << "allocation " << failing << " failed silently";
    }
    ADD_FAILURE() << "still failing after " << kLimit << " allocations";
    return kLimit;
}

void freeElement(ELEMENT_STRUCT* element)
{
    // head is a local copy, so whatever elementDelete writes back to the list head never reaches
    // the caller.
    ELEMENT_STRUCT* head = element;
    elementDelete(element, &head);
}

ELEMENT_STRUCT* makeRect(float xmin, float ymin, float xmax, float ymax)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_RECT);
    auto* rect = static_cast<RECT_STRUCT*>(element->typeRecord);
    const float xs[4] = {xmin, xmin, xmax, xmax}, ys[4] = {ymin, ymax, ymax, ymin};
    std::memcpy(rect->x, xs, sizeof xs);
    std::memcpy(rect->y, ys, sizeof ys);
    EXPECT_EQ(element->setPickSticky(element), 0);
    return element;
}

void expectHandles(const STICKY_STRUCT* h, const std::vector<HandleSpec>& expected)
{
    for (const HandleSpec& e : expected) {
        ASSERT_NE(h, nullptr) << "handle " << e.id << " missing";
        EXPECT_EQ(h->id, e.id);
        EXPECT_EQ(h->kind, e.kind) << e.id;
        EXPECT_FLOAT_EQ(h->x, e.x) << e.id;
        EXPECT_FLOAT_EQ(h->y, e.y) << e.id;
        EXPECT_FLOAT_EQ(h->dx, e.dx) << e.id;
        EXPECT_FLOAT_EQ(h->dy, e.dy) << e.id;
        EXPECT_EQ(h->hit, 0) << e.id;
        h = h->next;
    }
    EXPECT_EQ(h, nullptr) << "more handles than expected";
}

std::vector<HandleSpec> boxHandles(float xmin, float ymin, float xmax, float ymax)
{
    // For 0,0 to 10,4 the centre is 5,2: handle 2 sits at 5,4, handle 8 at 0,2, handle 9 at 5,2,
    // and record 0 at 0,0 spans 10 by 4.
    const float cx = (xmax - xmin) / 2 + xmin, cy = (ymax - ymin) / 2 + ymin;
    return {{1, 1, xmin, ymax, 4, 4}, {2, 1, cx, ymax, 4, 4},   {3, 1, xmax, ymax, 4, 4},
            {4, 1, xmax, cy, 4, 4},   {5, 1, xmax, ymin, 4, 4}, {6, 1, cx, ymin, 4, 4},
            {7, 1, xmin, ymin, 4, 4}, {8, 1, xmin, cy, 4, 4},   {9, 3, cx, cy, 4, 4},
            {0, 0, xmin, ymin, xmax - xmin, ymax - ymin}};
}

} // namespace modeltest
