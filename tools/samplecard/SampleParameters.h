#pragma once
// The CAN frames the sample engine unit sends, and how a parameter profile
// describes them. The sample-card generator writes exactly these frames and
// the sample profile is written from these very tables, so the two cannot
// drift apart. Plain C++17, no dependencies: any tool may include it.
//
// Frame layout (CANaerospace): byte 0 node id, byte 1 data type code,
// byte 2 service code, byte 3 message code (a rolling counter per
// identifier), bytes 4..7 the value, big-endian. A profile's "startByte"
// indexes the record's stored bytes, whose first 8 are the frame, so value
// bytes are 4..7.
//
// Compatibility: rows and fields are only ever added, never renumbered or
// renamed; the profile and the tests rely on names, identifiers and scaling.

#include <cstddef>
#include <cstdint>

namespace samplecard {

// Which physical quantity the generator puts into a parameter.
enum class Quantity {
    Latitude,         // degrees and minutes, ddmm.mmmm (negative south)
    Longitude,        // degrees and minutes, dddmm.mmmm (negative west)
    Altitude,         // m above sea level
    GroundSpeed,      // km/h
    Track,            // degrees true, 0..360
    Throttle,         // % of the lever travel
    FuelFlow,         // l/h of the lane's injector bank
    EngineSpeed,      // rpm
    CoolantTemp,      // deg C
    OilTemp,          // deg C
    ExhaustTemp,      // deg C
    OilPressure,      // bar
    FuelPressure,     // bar
    ManifoldPressure, // hPa
    LampField,        // a 2-bit lamp field of a warning-lamp word
    FaultBit,         // one bit of a 32-bit fault word
};

// When a lamp or fault bit is set (rows of LampField and FaultBit only).
enum class Trigger {
    None,
    EngineStopped,    // engine speed below 500 rpm
    OilPressureLow,   // oil pressure below 1.0 bar
    CoolantHot,       // coolant above 105 deg C (lamp level 1), above 120 (level 2)
    FuelPressureLow,  // fuel pressure below 0.25 bar
    SensorGlitch,     // the flight plan's sensor-fault window
    LaneLinkLost,     // the flight plan's cross-lane link drop-out window
};

struct SampleParameter {
    const char* name;         // profile "name"
    const char* device;       // profile "Device" name: "Lane A" or "Lane B"
    char lane;                // 'A' or 'B'
    std::uint32_t canId;      // profile "id"
    std::uint8_t nodeId;      // frame byte 0
    const char* dataType;     // profile "dataType" (type name)
    std::uint8_t dataTypeCode;// frame byte 1 (the code of dataType)
    int startByte;            // profile "startByte"
    int startBit;             // profile "startBit" (bit fields only, else 0)
    int endBit;               // profile "endBit" (bit fields only, else 0)
    double factor;            // profile "factor": engineering = raw * factor + offset
    double offset;            // profile "offset"
    const char* unitMetric;   // profile "unitMetric"
    const char* unitImperial; // profile "unitImperial"
    int precision;            // profile "precision"
    const char* role;         // profile "qarnDataType" ("" = none)
    const char* enumName;     // profile "enumId" ("" = none)
    const char* thresholdName;// profile "thresholdId" ("" = none)
    const char* errorType;    // profile "errorType": "Info", "Warning", "Fault" or ""
    const char* viewId;       // profile "viewId"
    double rateHz;            // frames per second of this identifier
    Quantity quantity;        // what the generator writes
    Trigger trigger;          // lamps and fault bits: when they are set
};

// Rows that share a CAN identifier (lamp fields, fault bits) share one frame:
// same device, lane, node, data type and rate.
inline constexpr SampleParameter kSampleParameters[] = {
    // --- Lane A: position (the unit's own receiver, sent on lane A only)
    {"Latitude", "Lane A", 'A', 1036, 10, "FLOAT", 2, 4, 0, 0, 1.0, 0.0, "deg", "deg", 6, "Latitude", "", "", "", "GpsLatitude", 5.0, Quantity::Latitude, Trigger::None},
    {"Longitude", "Lane A", 'A', 1037, 10, "FLOAT", 2, 4, 0, 0, 1.0, 0.0, "deg", "deg", 6, "Longitude", "", "", "", "GpsLongitude", 5.0, Quantity::Longitude, Trigger::None},
    {"Altitude", "Lane A", 'A', 1038, 10, "SHORT", 6, 4, 0, 0, 0.5, 0.0, "m", "ft", 1, "Altitude", "", "", "", "GpsAltitude", 5.0, Quantity::Altitude, Trigger::None},
    {"Ground Speed", "Lane A", 'A', 1039, 10, "USHORT", 7, 4, 0, 0, 0.1, 0.0, "km/h", "kt", 1, "GroundSpeed", "", "", "", "GpsGroundSpeed", 5.0, Quantity::GroundSpeed, Trigger::None},
    {"Track", "Lane A", 'A', 1040, 10, "USHORT", 7, 4, 0, 0, 0.01, 0.0, "deg", "deg", 1, "Track", "", "", "", "GpsTrack", 2.0, Quantity::Track, Trigger::None},

    // --- Lane A: engine
    {"Engine Speed A", "Lane A", 'A', 500, 10, "USHORT", 7, 4, 0, 0, 1.0, 0.0, "rpm", "rpm", 0, "", "", "EngineSpeed", "", "EngineSpeedA", 10.0, Quantity::EngineSpeed, Trigger::None},
    {"Throttle A", "Lane A", 'A', 596, 10, "UCHAR", 10, 4, 0, 0, 0.5, 0.0, "%", "%", 1, "ThrottleA", "", "", "", "ThrottleA", 5.0, Quantity::Throttle, Trigger::None},
    {"Fuel Flow A", "Lane A", 'A', 524, 10, "USHORT", 7, 4, 0, 0, 0.01, 0.0, "l/h", "gal/h", 2, "FuelA", "", "", "", "FuelFlowA", 2.0, Quantity::FuelFlow, Trigger::None},
    {"Manifold Pressure A", "Lane A", 'A', 556, 10, "FLOAT", 2, 4, 0, 0, 1.0, 0.0, "hPa", "inHg", 1, "", "", "", "", "ManifoldPressureA", 5.0, Quantity::ManifoldPressure, Trigger::None},
    {"Oil Pressure A", "Lane A", 'A', 564, 10, "USHORT", 7, 4, 0, 0, 0.001, 0.0, "bar", "psi", 2, "", "", "OilPressure", "", "OilPressureA", 2.0, Quantity::OilPressure, Trigger::None},
    {"Oil Temperature A", "Lane A", 'A', 572, 10, "SHORT", 6, 4, 0, 0, 0.1, 0.0, "\xC2\xB0" "C", "\xC2\xB0" "F", 1, "", "", "OilTemp", "", "OilTempA", 1.0, Quantity::OilTemp, Trigger::None},
    {"Coolant Temperature A", "Lane A", 'A', 580, 10, "SHORT", 6, 4, 0, 0, 0.1, 0.0, "\xC2\xB0" "C", "\xC2\xB0" "F", 1, "", "", "CoolantTemp", "", "CoolantTempA", 1.0, Quantity::CoolantTemp, Trigger::None},
    {"Exhaust Temperature A", "Lane A", 'A', 588, 10, "SHORT", 6, 4, 0, 0, 0.5, 0.0, "\xC2\xB0" "C", "\xC2\xB0" "F", 0, "", "", "ExhaustTemp", "", "ExhaustTempA", 5.0, Quantity::ExhaustTemp, Trigger::None},
    {"Fuel Pressure A", "Lane A", 'A', 600, 10, "USHORT", 7, 4, 0, 0, 0.001, 0.0, "bar", "psi", 2, "", "", "", "", "FuelPressureA", 2.0, Quantity::FuelPressure, Trigger::None},

    // --- Lane A: warning-lamp word (2-bit fields: 0 off, 1 amber, 2 red)
    {"Oil Pressure Lamp A", "Lane A", 'A', 1800, 10, "BSHORT", 8, 4, 0, 1, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampOilPressureA", 1.0, Quantity::LampField, Trigger::OilPressureLow},
    {"Coolant Temperature Lamp A", "Lane A", 'A', 1800, 10, "BSHORT", 8, 4, 2, 3, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampCoolantA", 1.0, Quantity::LampField, Trigger::CoolantHot},
    {"Charge Lamp A", "Lane A", 'A', 1800, 10, "BSHORT", 8, 4, 4, 5, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampChargeA", 1.0, Quantity::LampField, Trigger::EngineStopped},
    {"Fuel Pressure Lamp A", "Lane A", 'A', 1800, 10, "BSHORT", 8, 4, 6, 7, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampFuelPressureA", 1.0, Quantity::LampField, Trigger::FuelPressureLow},

    // --- Lane A: fault word (one bit per fault)
    {"Coolant Sensor Out Of Range A", "Lane A", 'A', 1810, 10, "BLONG", 5, 4, 0, 0, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Fault", "FaultCoolantSensorA", 1.0, Quantity::FaultBit, Trigger::None},
    {"Manifold Pressure Sensor Implausible A", "Lane A", 'A', 1810, 10, "BLONG", 5, 4, 1, 1, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Warning", "FaultMapSensorA", 1.0, Quantity::FaultBit, Trigger::SensorGlitch},
    {"Fuel Pressure Low A", "Lane A", 'A', 1810, 10, "BLONG", 5, 4, 2, 2, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Warning", "FaultFuelPressureA", 1.0, Quantity::FaultBit, Trigger::FuelPressureLow},
    {"Cross-Lane Link Lost A", "Lane A", 'A', 1810, 10, "BLONG", 5, 4, 3, 3, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Info", "FaultLaneLinkA", 1.0, Quantity::FaultBit, Trigger::LaneLinkLost},
    {"Engine Stopped A", "Lane A", 'A', 1810, 10, "BLONG", 5, 4, 4, 4, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Info", "FaultEngineStoppedA", 1.0, Quantity::FaultBit, Trigger::EngineStopped},

    // --- Lane B: engine
    {"Engine Speed B", "Lane B", 'B', 504, 11, "USHORT", 7, 4, 0, 0, 1.0, 0.0, "rpm", "rpm", 0, "", "", "EngineSpeed", "", "EngineSpeedB", 10.0, Quantity::EngineSpeed, Trigger::None},
    {"Throttle B", "Lane B", 'B', 597, 11, "UCHAR", 10, 4, 0, 0, 0.5, 0.0, "%", "%", 1, "", "", "", "", "ThrottleB", 5.0, Quantity::Throttle, Trigger::None},
    {"Fuel Flow B", "Lane B", 'B', 528, 11, "USHORT", 7, 4, 0, 0, 0.01, 0.0, "l/h", "gal/h", 2, "FuelB", "", "", "", "FuelFlowB", 2.0, Quantity::FuelFlow, Trigger::None},
    {"Manifold Pressure B", "Lane B", 'B', 560, 11, "FLOAT", 2, 4, 0, 0, 1.0, 0.0, "hPa", "inHg", 1, "", "", "", "", "ManifoldPressureB", 5.0, Quantity::ManifoldPressure, Trigger::None},
    {"Oil Pressure B", "Lane B", 'B', 568, 11, "USHORT", 7, 4, 0, 0, 0.001, 0.0, "bar", "psi", 2, "", "", "OilPressure", "", "OilPressureB", 2.0, Quantity::OilPressure, Trigger::None},
    {"Oil Temperature B", "Lane B", 'B', 576, 11, "SHORT", 6, 4, 0, 0, 0.1, 0.0, "\xC2\xB0" "C", "\xC2\xB0" "F", 1, "", "", "OilTemp", "", "OilTempB", 1.0, Quantity::OilTemp, Trigger::None},
    {"Coolant Temperature B", "Lane B", 'B', 584, 11, "SHORT", 6, 4, 0, 0, 0.1, 0.0, "\xC2\xB0" "C", "\xC2\xB0" "F", 1, "", "", "CoolantTemp", "", "CoolantTempB", 1.0, Quantity::CoolantTemp, Trigger::None},
    {"Exhaust Temperature B", "Lane B", 'B', 592, 11, "SHORT", 6, 4, 0, 0, 0.5, 0.0, "\xC2\xB0" "C", "\xC2\xB0" "F", 0, "", "", "ExhaustTemp", "", "ExhaustTempB", 5.0, Quantity::ExhaustTemp, Trigger::None},
    {"Fuel Pressure B", "Lane B", 'B', 604, 11, "USHORT", 7, 4, 0, 0, 0.001, 0.0, "bar", "psi", 2, "", "", "", "", "FuelPressureB", 2.0, Quantity::FuelPressure, Trigger::None},

    // --- Lane B: warning-lamp word
    {"Oil Pressure Lamp B", "Lane B", 'B', 1801, 11, "BSHORT", 8, 4, 0, 1, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampOilPressureB", 1.0, Quantity::LampField, Trigger::OilPressureLow},
    {"Coolant Temperature Lamp B", "Lane B", 'B', 1801, 11, "BSHORT", 8, 4, 2, 3, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampCoolantB", 1.0, Quantity::LampField, Trigger::CoolantHot},
    {"Charge Lamp B", "Lane B", 'B', 1801, 11, "BSHORT", 8, 4, 4, 5, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampChargeB", 1.0, Quantity::LampField, Trigger::EngineStopped},
    {"Fuel Pressure Lamp B", "Lane B", 'B', 1801, 11, "BSHORT", 8, 4, 6, 7, 1.0, 0.0, "", "", 0, "", "WarningLamp", "", "", "LampFuelPressureB", 1.0, Quantity::LampField, Trigger::FuelPressureLow},

    // --- Lane B: fault word
    {"Coolant Sensor Out Of Range B", "Lane B", 'B', 1811, 11, "BLONG", 5, 4, 0, 0, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Fault", "FaultCoolantSensorB", 1.0, Quantity::FaultBit, Trigger::None},
    {"Manifold Pressure Sensor Implausible B", "Lane B", 'B', 1811, 11, "BLONG", 5, 4, 1, 1, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Warning", "FaultMapSensorB", 1.0, Quantity::FaultBit, Trigger::None},
    {"Fuel Pressure Low B", "Lane B", 'B', 1811, 11, "BLONG", 5, 4, 2, 2, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Warning", "FaultFuelPressureB", 1.0, Quantity::FaultBit, Trigger::FuelPressureLow},
    {"Cross-Lane Link Lost B", "Lane B", 'B', 1811, 11, "BLONG", 5, 4, 3, 3, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Info", "FaultLaneLinkB", 1.0, Quantity::FaultBit, Trigger::LaneLinkLost},
    {"Engine Stopped B", "Lane B", 'B', 1811, 11, "BLONG", 5, 4, 4, 4, 1.0, 0.0, "", "", 0, "", "FaultState", "", "Info", "FaultEngineStoppedB", 1.0, Quantity::FaultBit, Trigger::EngineStopped},
};

inline constexpr std::size_t kSampleParameterCount = sizeof(kSampleParameters) / sizeof(kSampleParameters[0]);

// Fault words: one profile "ErrorMatrix" per word, written in its device
// before the word's bit parameters (a matrix collects only later rows).
struct SampleFaultMatrix {
    std::uint32_t canId;      // "id"
    const char* name;         // "name"
    const char* device;
};

inline constexpr SampleFaultMatrix kSampleFaultMatrices[] = {
    {1810, "Fault Word A", "Lane A"},
    {1811, "Fault Word B", "Lane B"},
};

// Enumerations named by the rows' enumName. The warning-lamp page scans the
// parameters whose enumeration is named exactly "WarningLamp". A fault bit
// needs its own: a 32-bit bit field without one displays as an invalid
// enumeration type.
struct SampleEnumValue {
    const char* enumName;
    int value;
    const char* label;
};

inline constexpr SampleEnumValue kSampleEnumValues[] = {
    {"WarningLamp", 0, "Off"},
    {"WarningLamp", 1, "Amber"},
    {"WarningLamp", 2, "Red"},
    {"FaultState", 0, "Inactive"},
    {"FaultState", 1, "Active"},
};

// Threshold lists named by the rows' thresholdName, entries in ascending
// value: a value takes the last entry not above it.
struct SampleThresholdValue {
    const char* thresholdName;
    double value;
    const char* colour;       // Qt colour name
    const char* state;        // "OK", "WARNING" or "LIMIT"
};

inline constexpr SampleThresholdValue kSampleThresholdValues[] = {
    {"EngineSpeed", 0.0, "#00c000", "OK"},
    {"EngineSpeed", 5500.0, "#ffd000", "WARNING"},
    {"EngineSpeed", 5800.0, "#ff0000", "LIMIT"},
    {"OilPressure", 0.0, "#ff0000", "LIMIT"},
    {"OilPressure", 0.8, "#ffd000", "WARNING"},
    {"OilPressure", 2.0, "#00c000", "OK"},
    {"OilPressure", 6.0, "#ffd000", "WARNING"},
    {"OilPressure", 7.0, "#ff0000", "LIMIT"},
    {"OilTemp", 0.0, "#00c000", "OK"},
    {"OilTemp", 120.0, "#ffd000", "WARNING"},
    {"OilTemp", 130.0, "#ff0000", "LIMIT"},
    {"CoolantTemp", 0.0, "#00c000", "OK"},
    {"CoolantTemp", 105.0, "#ffd000", "WARNING"},
    {"CoolantTemp", 120.0, "#ff0000", "LIMIT"},
    {"ExhaustTemp", 0.0, "#00c000", "OK"},
    {"ExhaustTemp", 850.0, "#ffd000", "WARNING"},
    {"ExhaustTemp", 880.0, "#ff0000", "LIMIT"},
};

// Metric to imperial: imperial = metric * factor + offset.
struct SampleUnitConversion {
    const char* unitMetric;
    const char* unitImperial;
    double factor;
    double offset;
};

inline constexpr SampleUnitConversion kSampleUnitConversions[] = {
    {"m", "ft", 3.280839895, 0.0},
    {"km/h", "kt", 0.539956803, 0.0},
    {"\xC2\xB0" "C", "\xC2\xB0" "F", 1.8, 32.0},
    {"bar", "psi", 14.503773773, 0.0},
    {"l/h", "gal/h", 0.264172052, 0.0},
    {"hPa", "inHg", 0.029529983, 0.0},
    {"deg", "deg", 1.0, 0.0},
    {"rpm", "rpm", 1.0, 0.0},
    {"%", "%", 1.0, 0.0},
};

} // namespace samplecard
