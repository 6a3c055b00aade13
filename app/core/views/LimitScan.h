#pragma once
// Finds the moments at which a parameter's threshold state rises (OK to
// WARNING, OK to LIMIT, WARNING to LIMIT) and fills the record's limit list,
// which the limit page shows and the KML export reads.

namespace QARN {

class Profile;
struct RecordData;

class LimitScan {
public:
    // Clears `record.limits` and refills it from every parameter of the
    // profile, selected or not, sorted by time (stable: equal times keep
    // profile order, then sample order). A parameter starts as if at LIMIT,
    // so a state that is already raised at its first sample is no rise. A
    // rise whose value is not a number ("nan", "-nan") is not listed but
    // still moves the state.
    static void scan(RecordData& record, Profile& profile);
};

} // namespace QARN
