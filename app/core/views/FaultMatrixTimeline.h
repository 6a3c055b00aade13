#pragma once
// What the fault-matrix page shows of one fault matrix, without a window:
// the fault words recorded under the matrix's CAN identifier, the word in
// force at a replay time (which of the 32 cells are lit), and the three bands
// of the fault-time bar (when any bit of type Info, Warning or Fault was set)
// with their pixel spans on a bar of a given width.

#include "ProfileTypes.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace QARN {

struct RecordData;

class FaultMatrixTimeline {
public:
    // Error types of a bit's parameter.
    enum Type { TypeNone = 0, TypeInfo = 1, TypeWarning = 2, TypeFault = 3 };
    // The bar's bands, top to bottom.
    enum Band { BandInfo = 0, BandWarning = 1, BandFault = 2 };
    static constexpr int kBands = 3;
    static constexpr int kBits = 32;
    // A word recorded up to this long after the replay time already counts.
    static constexpr double kLead = 0.01;

    // One change of a band's state; the state holds until the next change.
    struct Change {
        double time = 0.0;
        bool active = false;
        bool operator==(const Change& o) const { return time == o.time && active == o.active; }
    };
    // Columns x0 .. x1 (inclusive) of a band filled in one state.
    struct Span {
        int x0 = 0;
        int x1 = 0;
        bool active = false;
        bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1 && active == o.active; }
    };

    // Takes the matrix's id, name and bit parameters; forgets any record.
    void setData(const FaultMatrix& matrix);
    // Reads the record's words under the matrix id and rebuilds the bands;
    // null forgets the record. The record is read here only.
    void updateRecord(const RecordData* record);

    int id() const { return mId; }
    const QString& name() const { return mName; }
    const std::map<std::int32_t, ProfileParameter>& bits() const { return mBits; }
    bool hasRecord() const { return mHasRecord; }
    // The error type of a bit: its parameter's, TypeNone without one.
    int bitType(int bit) const;

    // The fault word in force at t: the last word recorded at or before
    // t + kLead, held until the record ends. Nothing before the first word,
    // after the record's end or without a record.
    std::optional<std::uint32_t> wordAt(double t) const;
    // Whether the cell of `bit` is lit at t.
    bool cellActive(int bit, double t) const;

    const std::vector<Change>& band(Band band) const { return mBands[band]; }
    // The bar's pixel column of time t: 0 without a record or when the
    // record spans no time; within 0 .. width otherwise.
    int xOf(double t, int width) const;
    // The spans a band fills on a bar `width` pixels wide: from each change
    // to one column before the next, in the state of the earlier one.
    std::vector<Span> spans(Band band, int width) const;

    // Fill colours: of a band's active state, and of a cell by its type and
    // state (none: the cell is left unfilled).
    static QColor bandColour(Band band);
    static std::optional<QColor> cellColour(int type, bool active);

private:
    struct Word {
        double time;
        std::uint32_t bits;
    };

    int mId = 0;
    QString mName;
    std::map<std::int32_t, ProfileParameter> mBits;
    std::array<std::uint32_t, kBands> mTypeMasks{};  // the bits of each type

    bool mHasRecord = false;
    double mStart = 0.0;
    double mEnd = 0.0;
    std::vector<Word> mWords;  // in file order
    bool mOrdered = true;      // times never fall: words in force are found by bisection
    std::array<std::vector<Change>, kBands> mBands;
};

} // namespace QARN
