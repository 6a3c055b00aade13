// Action records and thresholds: defaults, numbering, copies, the buffers
// an action owns, and the coefficients of its ranges.
#include "actions/action.h"

#include "ModelTestSupport.h"
#include "actions/ActionRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Adds a band whose high is low + 10, so bands added at 10, 20 and 30 end at 20, 30 and 40.
TH_STRUCT* addThreshold(TH_GROUP& group, float low, int value, float r, float g, float b)
{
    return actiontest::threshold(group, low, value, r, g, b, low + 10);
}

// The lows of a group in list order, for comparing whole band lists at once.
std::vector<float> lows(const TH_GROUP& group)
{
    std::vector<float> values;
    for (const TH_STRUCT* t = group.list; t; t = t->next)
        values.push_back(t->low);
    return values;
}

// Member pointers to the five threshold groups, so the checks can loop over every group of one
// action.
TH_GROUP ACTION_STRUCT::*const kGroups[] = {&ACTION_STRUCT::thColor, &ACTION_STRUCT::thLineWidth,
                                            &ACTION_STRUCT::thLineStyle, &ACTION_STRUCT::thVisible,
                                            &ACTION_STRUCT::thBlink};

} // namespace

TEST(Action, NewActionDefaults)
{
    ACTION_STRUCT* action = createAction();
    ASSERT_NE(action, nullptr);
    struct Case {
        const char* field;
        float value, expected;
    };
    // The values are read from the new action before getAB below changes a and b.
    const Case cases[] = {
        {"scale.a0", action->scale.a0, 0},   {"scale.a1", action->scale.a1, 1},
        {"scale.b0", action->scale.b0, 0},   {"scale.b1", action->scale.b1, 1},
        {"scale2.a0", action->scale2.a0, 0}, {"scale2.a1", action->scale2.a1, 1},
        {"scale2.b0", action->scale2.b0, 0}, {"scale2.b1", action->scale2.b1, 1},
        {"filterTime", action->filterTime, 1}, {"mouseInc", action->mouseInc, 1},
        {"mouseMin", action->mouseMin, 0},   {"mouseMax", action->mouseMax, 1},
        {"mouseHiddenActive", float(action->mouseHiddenActive), 1},
        {"type", float(action->type), 0},    {"limit", float(action->limit), 0},
        {"pivot", float(action->pivot), 0},  {"filter", float(action->filter), 0},
        {"disabled", float(action->disabled), 0}, {"a", action->a, 0}, {"b", action->b, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
    // Every group starts with the range 0..120 and no bands.
    for (TH_GROUP ACTION_STRUCT::*group : kGroups) {
        EXPECT_EQ((action->*group).min, 0.0f);
        EXPECT_EQ((action->*group).max, 120.0f);
        EXPECT_EQ((action->*group).list, nullptr);
    }
    EXPECT_STREQ(action->varName, "");
    EXPECT_EQ(action->value, nullptr);
    EXPECT_EQ(action->variable, nullptr);
    EXPECT_EQ(action->ring.y, nullptr);

    // After binding the coefficients of a new action pass values unchanged.
    getAB(&action->a, &action->b, action->scale.a0, action->scale.b0, action->scale.a1, action->scale.b1);
    EXPECT_EQ(action->a, 0.0f);
    EXPECT_EQ(action->b, 1.0f);
    // A null list head deletes an action that is in no list.
    delAction(nullptr, action);
}

TEST(Action, NewThresholdDefaults)
{
    TH_STRUCT* threshold = createTh();
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(threshold->value, 1);
    EXPECT_EQ(threshold->r, 0.5f);
    EXPECT_EQ(threshold->g, 1.0f);
    EXPECT_EQ(threshold->b, 0.5f);
    EXPECT_EQ(threshold->low, 0.0f);
    EXPECT_EQ(threshold->high, 0.0f);
    EXPECT_EQ(threshold->stippleFactor, 0);
    // delTh returns 0 for a threshold and for null alike.
    EXPECT_EQ(delTh(nullptr, threshold), 0);
    EXPECT_EQ(delTh(nullptr, nullptr), 0);
}

// The number of the process's first action, drawn before any test runs
// (all cases may share one process).
const int firstActionId = [] {
    ACTION_STRUCT* action = createAction();
    const int id = action->id;
    // The action is deleted at once, but the number it drew stays used.
    delAction(nullptr, action);
    return id;
}();

// Every action created draws the next number, a copy too (it then keeps its source's).
TEST(Action, IdsCountEveryActionCreated)
{
    // This holds only while this initializer is the first code in the process to create an action.
    EXPECT_EQ(firstActionId, 0) << "the counter starts at 0 in a fresh process";
    ACTION_STRUCT* first = createAction();
    ACTION_STRUCT* second = createAction();
    EXPECT_EQ(second->id, first->id + 1);
    // The copy draws a number but reports its source's, so third lies two above second: with first
    // at n, second gets n + 1, the copy uses n + 2, and third gets n + 3.
    ACTION_STRUCT* copy = actionCopy(first);
    EXPECT_EQ(copy->id, first->id);
    ACTION_STRUCT* third = createAction();
    EXPECT_EQ(third->id, second->id + 2);
    // Each action here is in no list, so the head is null.
    for (ACTION_STRUCT* a : {first, second, copy, third})
        delAction(nullptr, a);
}

TEST(Action, CopyTakesTheStoredFieldsAndThresholds)
{
    ACTION_STRUCT* source = createAction();
    source->type = ACTION_STROKE_STYLE;
    std::snprintf(source->varName, sizeof source->varName, "rpm");
    std::snprintf(source->varName2, sizeof source->varName2, "time");
    // The doubled percent writes a single %, so format holds "%5.1f".
    std::snprintf(source->format, sizeof source->format, "%%5.1f");
    std::snprintf(source->polyline, sizeof source->polyline, "path");
    source->scale = {0, 100, 0, 360};
    source->scale2 = {1, 2, 3, 4};
    source->limit = 1;
    source->pivot = PIVOT_CENTER;
    source->filter = FILTER_PT1;
    source->filterTime = 0.25f;
    source->mouseButton = MOUSE_BUTTON_RIGHT;
    source->mouseAction = MOUSE_ROTATE;
    source->mouseMode = MOUSE_MODE_DEC;
    source->mouseNoLoop = 1;
    source->mouseInc = 5;
    source->mouseMin = -10;
    source->mouseMax = 10;
    source->mouseHiddenActive = 0;
    source->noThreshold = 1;
    source->visibleValue = 3;
    source->a = 0.5f;
    source->b = 3.6f;
    source->a2 = 7;
    source->b2 = 8;
    source->thColor.min = -5;
    source->thColor.max = 55;
    // Three colour bands: 10 to 20 red, 20 to 30 green, 30 to 40 blue.
    addThreshold(source->thColor, 10, 1, 1, 0, 0);
    addThreshold(source->thColor, 20, 1, 0, 1, 0);
    addThreshold(source->thColor, 30, 1, 0, 0, 1);
    // A single line-style band carrying stipple fields and a stroke style id.
    TH_STRUCT* dashed = addThreshold(source->thLineStyle, 5, 3, 0.5f, 1, 0.5f);
    dashed->stippleFactor = 1;
    dashed->stipplePattern = 0xF0F0;
    dashed->strokeStyleId = 12;
    // Run fields and links a copy must not take.
    source->disabled = 1;
    source->valueType = 8;
    source->pressValue = 9;
    source->filterAcc = 2;
    // The source owns this block; the copy must start with its own snapshot pointer null.
    source->snapshot = std::calloc(1, 8);
    // A zero-initialised record on the stack for the source's variable and value links to point
    // at.
    VARIABLE_STRUCT bound{};
    source->variable = &bound;
    source->value = &bound;

    ACTION_STRUCT* copy = actionCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, source->id);
    EXPECT_EQ(copy->type, source->type);
    EXPECT_STREQ(copy->varName, "rpm");
    EXPECT_STREQ(copy->varName2, "time");
    EXPECT_STREQ(copy->format, "%5.1f");
    EXPECT_STREQ(copy->polyline, "path");
    // memcmp compares both scale records byte for byte.
    EXPECT_EQ(std::memcmp(&copy->scale, &source->scale, sizeof copy->scale), 0);
    EXPECT_EQ(std::memcmp(&copy->scale2, &source->scale2, sizeof copy->scale2), 0);
    // Parallel arrays of copy and source fields; the failure message names the index that differs.
    const int copiedInts[] = {copy->limit,       copy->pivot,      copy->filter,      copy->mouseButton,
                              copy->mouseAction, copy->mouseMode,  copy->mouseNoLoop, copy->mouseHiddenActive,
                              copy->noThreshold, copy->visibleValue};
    const int sourceInts[] = {source->limit,       source->pivot,      source->filter,      source->mouseButton,
                              source->mouseAction, source->mouseMode,  source->mouseNoLoop, source->mouseHiddenActive,
                              source->noThreshold, source->visibleValue};
    for (size_t i = 0; i < std::size(copiedInts); ++i)
        EXPECT_EQ(copiedInts[i], sourceInts[i]) << "int field " << i;
    const float copiedFloats[] = {copy->filterTime, copy->mouseInc, copy->mouseMin, copy->mouseMax,
                                  copy->a,          copy->b,        copy->a2,       copy->b2};
    const float sourceFloats[] = {source->filterTime, source->mouseInc, source->mouseMin, source->mouseMax,
                                  source->a,          source->b,        source->a2,       source->b2};
    for (size_t i = 0; i < std::size(copiedFloats); ++i)
        EXPECT_EQ(copiedFloats[i], sourceFloats[i]) << "float field " << i;

    EXPECT_EQ(copy->thColor.min, -5.0f);
    EXPECT_EQ(copy->thColor.max, 55.0f);
    EXPECT_EQ(lows(copy->thColor), (std::vector<float>{10, 20, 30}));
    // The copy's second band, whose high of 30 the helper derived from its low of 20.
    const TH_STRUCT* green = copy->thColor.list->next;
    EXPECT_EQ(green->high, 30.0f);
    EXPECT_EQ(green->r, 0.0f);
    EXPECT_EQ(green->g, 1.0f);
    EXPECT_EQ(green->b, 0.0f);
    // A different first pointer shows that the bands were duplicated and not shared.
    EXPECT_NE(copy->thColor.list, source->thColor.list) << "thresholds are copies";
    ASSERT_NE(copy->thLineStyle.list, nullptr);
    EXPECT_EQ(copy->thLineStyle.list->value, 3);
    EXPECT_EQ(copy->thLineStyle.list->stipplePattern, 0xF0F0) << "a copied dashed band stays dashed";
    EXPECT_EQ(copy->thLineStyle.list->stippleFactor, 1);
    EXPECT_EQ(copy->thLineStyle.list->strokeStyleId, 12);

    // Run state starts over in a copy: the disabled flag, bound links, snapshot, value type,
    // buffered values and list links are all zero.
    EXPECT_EQ(copy->disabled, 0);
    EXPECT_EQ(copy->variable, nullptr);
    EXPECT_EQ(copy->value, nullptr);
    EXPECT_EQ(copy->snapshot, nullptr);
    EXPECT_EQ(copy->valueType, 0);
    EXPECT_EQ(copy->pressValue, 0.0);
    EXPECT_EQ(copy->filterAcc, 0.0);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->prev, nullptr);

    delAction(nullptr, copy);
    // Unlinked before deletion so that delAction meets no pointer to the stack record.
    source->variable = nullptr;
    source->value = nullptr;
    delAction(nullptr, source);
    // Copying null yields null.
    EXPECT_EQ(actionCopy(nullptr), nullptr);
}

// Thresholds, snapshots and ring arrays go with the action (leak check).
TEST(Action, DeletionFreesWhatTheActionOwns)
{
    ACTION_STRUCT* head = nullptr;
    ACTION_STRUCT* action = createAction();
    // Three bands in each of the five groups.
    for (TH_GROUP ACTION_STRUCT::*group : kGroups)
        for (int i = 0; i < 3; ++i)
            addThreshold(action->*group, float(i), 1, 1, 1, 1);
    action->snapshot = std::calloc(1, 256);
    action->snapshot2 = std::calloc(1, 8);
    // Both rings get 501-entry x and y arrays for deletion to release.
    for (GRAPH_RING* ring : {&action->ring, &action->ring2}) {
        ring->size = 501;
        ring->y = static_cast<float*>(std::calloc(501, sizeof(float)));
        ring->x = static_cast<float*>(std::calloc(501, sizeof(float)));
    }
    // Appended so that delAction also has to unlink it; the head must be null afterwards.
    appendAction(&head, action);
    EXPECT_EQ(delAction(&head, action), 0);
    EXPECT_EQ(head, nullptr);
    // A null action with a valid head also returns 0.
    EXPECT_EQ(delAction(&head, nullptr), 0);
}

TEST(Action, CoefficientsOfARange)
{
    struct Case {
        float x0, y0, x1, y1;
        float a, b;
    };
    // Worked rows: 0..100 onto 0..360 gives b = 360 / 100 = 3.6 and a = 0 - 3.6 x 0 = 0. 10..20
    // onto 1..0 gives b = -1 / 10 = -0.1 and a = 1 + 0.1 x 10 = 2.
    const Case cases[] = {
        {0, 0, 100, 360, 0, 3.6f},
        {10, 1, 20, 0, 2, -0.1f},
        {0, 0, 1, 1, 0, 1},
        {5, 7, 5, 9, 0, 1},    // empty input range: the value passes unchanged
        {-1, -1, 1, 1, 0, 1},
        {0, 10, 10, 10, 10, 0}, // constant output
    };
    for (const Case& c : cases) {
        // Starting both outputs at -99 shows that every row writes a and b.
        float a = -99, b = -99;
        // getAB returns 0 for every row, including the empty input range.
        EXPECT_EQ(getAB(&a, &b, c.x0, c.y0, c.x1, c.y1), 0);
        EXPECT_NEAR(a, c.a, 1e-5) << c.x0 << ".." << c.x1;
        EXPECT_NEAR(b, c.b, 1e-6) << c.x0 << ".." << c.x1;
    }
}

TEST(Action, FailedAllocationsLeaveNothingBehind)
{
    // The lambda deletes whatever createAction returned and reports whether it got a record, so a
    // failed creation must leave nothing allocated.
    modeltest::failEachAllocation(
        [] {
            ACTION_STRUCT* a = createAction();
            delAction(nullptr, a);
            return a != nullptr;
        },
        "createAction: out of memory\n");

    ACTION_STRUCT* source = createAction();
    // Three bands in each of two groups, six thresholds in all.
    for (TH_GROUP ACTION_STRUCT::*group : {&ACTION_STRUCT::thColor, &ACTION_STRUCT::thBlink})
        for (int i = 0; i < 3; ++i)
            addThreshold(source->*group, float(i), 1, 1, 1, 1);
    // A copy allocates the record and one block per band, 1 + 2 x 3 = 7, so failing each
    // allocation in turn makes seven failed copies.
    const int failures = modeltest::failEachAllocation(
        [source] {
            ACTION_STRUCT* copy = actionCopy(source);
            // delAction takes a null copy, returning 0 as the deletion test shows.
            delAction(nullptr, copy);
            return copy != nullptr;
        },
        "out of memory\n");
    EXPECT_EQ(failures, 7) << "the record and six thresholds";
    delAction(nullptr, source);
}
