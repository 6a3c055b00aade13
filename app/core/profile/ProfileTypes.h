#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace QARN {

// Unit system; the labels of a parameter are indexed by it. The fixed type
// makes any int a value of the type, so the setter can refuse an unknown one.
enum EUnit : int { UnitMetric = 0, UnitImperial = 1 };

// Threshold states.
enum { StateOk = 0, StateWarning = 1, StateLimit = 2 };

// A number unique in the process, taken when the holder is constructed and
// kept by copies. The counter is never reset, not even by a reload.
class ProfileUid {
public:
    ProfileUid() : mValue(mUid++) {}
    int value() const { return mValue; }

    static inline int mUid = 1;

private:
    int mValue;
};

struct ProfileParameter {
    QString name;
    QString path;             // device name "/" parameter name
    QString unit[2];          // labels by EUnit: metric, imperial
    QString currentUnit;      // label of the current unit system
    QString viewId;           // instrument variable that shows the parameter
    int32_t dataType = 0;     // CANaerospace type code
    QString role;             // the program's own name for the quantity
    int32_t enumId = 0;
    int32_t thresholdId = 0;
    int32_t canId = 0;        // used as unsigned 32-bit key
    int32_t startByte = 0;    // index into the record's 28 stored bytes
    int32_t startBit = 0;
    int32_t endBit = 0;
    double offset = 0.0;
    double factor = 1.0;
    int32_t precision = 6;
    ProfileUid uid;
    bool selected = false;
    int32_t errorType = 0;    // 1 Info, 2 Warning, 3 Fault
};

struct ProfileDevice {
    int32_t id = 0;
    QString name;
    std::map<int, ProfileParameter> parameters;  // by uid, so in file order
    ProfileUid uid;
};

struct ProfileEnumValue {
    int32_t value = 0;
    QString label;
    ProfileUid uid;
};

struct ProfileEnum {
    int32_t id = 0;
    QString name;
    std::map<int32_t, ProfileEnumValue> values;
    ProfileUid uid;
};

struct ProfileThrValue {
    double value = 0.0;
    QColor colour;
    int32_t state = StateOk;
    ProfileUid uid;
};

struct ProfileThr {
    int32_t id = 0;
    QString name;
    std::list<ProfileThrValue> values;  // file order
    ProfileUid uid;
};

// imperial = metric * factor + offset
struct ProfileUnit {
    double factor = 1.0;
    double offset = 0.0;
};

// Key of a unit conversion in ProfileInfo::units.
inline QString unitConversionKey(const QString& metric, const QString& imperial)
{
    return metric + QLatin1Char('_') + imperial;
}

struct FaultMatrix {
    int32_t id = 0;           // CAN identifier of the 32-bit error word
    QString name;
    std::map<int32_t, ProfileParameter> bits;  // by bit number
};

struct ProfileVariant {
    QString name;
    QString id;
    QColor colour;
};

struct ProfileInfo {
    QString version;
    QString profileId;
    QString name;
    QString comment;
    std::map<int32_t, ProfileDevice> devices;
    std::map<int32_t, ProfileEnum> enums;
    std::map<int32_t, ProfileThr> thresholds;
    std::map<QString, ProfileUnit> units;  // by unitConversionKey(metric label, imperial label)
    std::list<FaultMatrix> faultMatrices;
    // Copies made at load: later changes of device parameters (selection,
    // current unit label) do not reach these.
    std::map<uint32_t, ProfileParameter> parametersById;
    std::map<QString, ProfileParameter> parametersByRole;
};

} // namespace QARN
