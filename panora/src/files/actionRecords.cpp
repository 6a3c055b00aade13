// The action records of every revision. Today's (3.03 and 3.04) is the
// fullest; older ones are subsets in their own order: shorter variable
// names and no second variable before 2.01, the filter from 1.07, mouse
// fields from 1.13, a blink rate with a fifth threshold group from 2.03,
// and in 1.00 the colour and one threshold value inline.
#include "files/readerFamily.h"

#include "actions/action.h"
#include "files/recordSizes.h"
#include "sources/valueConvert.h"

namespace viewfile {

namespace {

// Width of the variable-name field in records before revision 201.
constexpr size_t kOldVarName = 32;
// The reserved tail of 3.01 and 3.02 records: six four-byte words.
constexpr size_t kReserved301 = 6 * 4;

// The 1.00 record's band: one threshold in each of four groups.
constexpr float kOldLow = 0.0f;
constexpr float kOldHigh = 120.0f;

// Sixteen bytes in the order a0 a1 b0 b1; smallestAction counts the same sixteen per scale.
void readScale(Cursor& in, ACTION_SCALE& scale)
{
    scale.a0 = in.f32();
    scale.a1 = in.f32();
    scale.b0 = in.f32();
    scale.b1 = in.f32();
}

// On an allocation failure this marks the cursor failed and returns null, so callers stop adding
// thresholds. Otherwise the threshold is appended at the tail, which keeps file order.
TH_STRUCT* appendThreshold(Cursor& in, pxlist::Tail<TH_STRUCT>& list)
{
    TH_STRUCT* threshold = createTh();
    if (!threshold) {
        in.fail(Fault::Memory);
        return nullptr;
    }
    list.append(threshold);
    return threshold;
}

void readThresholds(Cursor& in, TH_GROUP& group)
{
    group.min = in.f32();
    group.max = in.f32();
    // Six four-byte fields make up one threshold. The count goes through in.count together with
    // that size.
    const int32_t count = in.count(kThresholdBytes);
    pxlist::Tail<TH_STRUCT> list(&group.list);
    // Checking in.ok() stops the loop once a read has failed, so a truncated file adds no further
    // entries.
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        TH_STRUCT* threshold = appendThreshold(in, list);
        if (!threshold)
            return;
        threshold->low = in.f32();
        threshold->high = in.f32();
        threshold->value = in.i32();
        threshold->r = in.f32();
        threshold->g = in.f32();
        threshold->b = in.f32();
    }
}

// 1.00: one threshold from 0 to 120 in each of the first four groups.
void addOldThresholds(Cursor& in, ACTION_STRUCT& action, int32_t value, const float (&rgb)[3])
{
    for (int g = 0; g < 4 && in.ok(); ++g) {
        // kThresholdGroups holds member pointers to the groups; only the first four are filled
        // here.
        pxlist::Tail<TH_STRUCT> list(&(action.*kThresholdGroups[g]).list);
        TH_STRUCT* threshold = appendThreshold(in, list);
        if (!threshold)
            return;
        threshold->low = kOldLow;
        threshold->high = kOldHigh;
        threshold->value = value;
        threshold->r = rgb[0];
        threshold->g = rgb[1];
        threshold->b = rgb[2];
    }
}

void readMouse(Cursor& in, ACTION_STRUCT& action)
{
    action.mouseButton = in.i32();
    action.mouseAction = in.i32();
    action.mouseMode = in.i32();
    action.mouseNoLoop = in.i32();
    action.mouseInc = in.f32();
    action.mouseMin = in.f32();
    action.mouseMax = in.f32();
}

void readAction(Cursor& in, ACTION_STRUCT& action, int revision)
{
    // Revisions are compared as integers, 201 standing for 2.01 and 303 for 3.03.
    const bool twoVariables = revision >= 201, today = revision >= 303;
    action.id = in.i32();
    action.type = in.i32();
    // Before 2.01 only 32 bytes are read into the wider field.
    in.field(action.varName, twoVariables ? sizeof action.varName : kOldVarName);
    if (twoVariables)
        in.field(action.varName2, sizeof action.varName2);
    readScale(in, action.scale);
    // Fields today's record has that older ones lack.
    action.limit = today ? in.i32() : 0;
    action.noThreshold = 0;
    action.visibleValue = 0;
    if (twoVariables)
        readScale(in, action.scale2);
    action.a = in.f32();
    action.b = in.f32();
    if (twoVariables) {
        action.a2 = in.f32();
        action.b2 = in.f32();
    }
    action.pivot = in.i32();
    float rgb[3] = {0, 0, 0};
    float v = 0.0f;
    // Only 1.00 stores the colour and a threshold value inline: three floats, four skipped bytes,
    // then the value. smallestAction counts these as 5 * 4 bytes.
    if (revision == 100) {
        in.floats(rgb, 3);
        in.skip(4);
        v = in.f32();
    }
    in.field(action.format, sizeof action.format);
    if (revision >= 107) {
        action.filter = in.i32();
        action.filterTime = in.f32();
    }
    // Only revisions 2.03 to 3.02 carry a blink rate.
    const bool blinkRate = revision >= 203 && !today;
    const int32_t rate = blinkRate ? in.i32() : 0;
    if (revision >= 113)
        readMouse(in, action);
    // The polyline field sits after the mouse fields in 1.13 to 2.00, after mouseHiddenActive from
    // 3.01, and is absent in 2.01 to 2.03.
    if (revision >= 113 && revision <= 200)
        in.field(action.polyline, sizeof action.polyline);
    if (revision >= 301) {
        action.mouseHiddenActive = in.i32();
        in.field(action.polyline, sizeof action.polyline);
    }
    if (today) {
        action.noThreshold = in.i32();
        action.visibleValue = in.i32();
        in.skip(kReservedActionBytes);
    } else if (revision >= 301) {
        in.skip(kReserved301);
    }

    // A 1.00 record has no threshold groups; the four thresholds are built from the inline values
    // read above.
    if (revision == 100) {
        if (action.type == ACTION_GRAPH) {
            action.a = 0.0f;
            action.scale = {0.0f, 1.0f, 0.0f, 1.0f};
        }
        addOldThresholds(in, action, pxiDoubleToInt32(v), rgb);
        return;
    }
    // Revision 2.03 and later store a fifth group, the blink group, which readAction afterwards
    // rewrites with the rate.
    const int groups = revision >= 203 ? 5 : 4;
    for (int g = 0; g < groups; ++g)
        readThresholds(in, action.*kThresholdGroups[g]);
    // A blink threshold stored as on blinks at the action's rate.
    if (blinkRate)
        for (TH_STRUCT* threshold = action.thBlink.list; threshold; threshold = threshold->next)
            if (threshold->value != 0)
                threshold->value = rate;
}

// Bytes of the smallest record (no thresholds) of a revision.
size_t smallestAction(int revision)
{
    const bool twoVariables = revision >= 201, today = revision >= 303;
    // Revision 100 as a worked case: 4 + 4 + 32 + 16 + 8 + 4 + 64 = 132 (id, type, name, scale, a
    // and b, pivot, format), then 20 inline bytes, giving 152.
    size_t bytes = 4 + 4 + (twoVariables ? 2 * 64 : kOldVarName) + (twoVariables ? 32 : 16) +
                   (twoVariables ? 16 : 8) + 4 + 64;
    if (revision == 100)
        return bytes + 5 * 4;
    if (revision >= 107)
        bytes += 8;
    if (revision >= 203 && !today)
        bytes += 4;
    if (revision >= 113)
        bytes += 7 * 4;
    if (revision >= 113 && revision <= 200)
        bytes += 64;
    if (revision >= 301)
        bytes += 4 + 64;
    // The 4 counted for today is the limit field and the 8 is noThreshold and visibleValue.
    bytes += today ? 4 + 8 + kReservedActionBytes : revision >= 301 ? kReserved301 : 0;
    return bytes + (revision >= 203 ? 5 : 4) * kThresholdBlockBytes;
}

} // namespace

void readActions(Cursor& in, ACTION_STRUCT** head, int revision)
{
    // The count is weighed with the smallest possible record of this revision.
    const int32_t count = in.count(smallestAction(revision));
    pxlist::Tail<ACTION_STRUCT> list(head);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        ACTION_STRUCT* action = createAction();
        if (!action) {
            in.fail(Fault::Memory);
            return;
        }
        // Appended before it is read, so a record left half-read by a failure still belongs to the
        // list.
        list.append(action);
        readAction(in, *action, revision);
    }
}

} // namespace viewfile
