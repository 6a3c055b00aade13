#pragma once
// Field and record sizes of the binary view file layout of revisions 3.02
// to 3.04, which the writer writes and the readers of later families share.
#include "actions/action.h"

#include <stddef.h>

namespace viewfile {

constexpr size_t kNameBytes = 64;           // text(n) of the element name: n at most 64
constexpr size_t kIdBytes = 256;            // text(n) of the element id
constexpr size_t kFixedTextBytes = 64;      // char[64] of names, formats, families, defaults
constexpr size_t kParameterTextBytes = 64;  // char[64] of a source parameter
constexpr size_t kReservedConfigBytes = 16; // int32 x 4 after the config block
constexpr size_t kReservedActionBytes = 32; // int32 x 8 before the thresholds
constexpr size_t kImageReservedText = 128;  // the image's dropped char[128]
constexpr int32_t kTextMaxLength = 255;     // characters of a text element
constexpr int32_t kGraphLegacyFont = 7;     // the graph's unused font number as written

// Smallest records, against which counts are checked before anything is made.
constexpr size_t kSmallestRecord = 4 + 5 + 5 + 4;   // code, name and id of one byte each, no actions
constexpr size_t kThresholdBytes = 24;
constexpr size_t kThresholdBlockBytes = 12;          // min, max and a count of 0
constexpr size_t kActionFixedBytes = 400;
constexpr size_t kSmallestAction = kActionFixedBytes + 5 * kThresholdBlockBytes;
constexpr size_t kSmallestSource = 16;               // type, p, q and a variable count
constexpr size_t kSourceParameterBytes = 4 + kParameterTextBytes;
constexpr size_t kSmallestVariable = 4 + 64 + 64;    // type, name and default, before its parameters
constexpr size_t kSmallestVariableParameter = 4 + 4 + 1;
constexpr size_t kPointBytes = 12;

// The threshold groups of an action in file order.
constexpr TH_GROUP ACTION_STRUCT::*kThresholdGroups[] = {&ACTION_STRUCT::thColor, &ACTION_STRUCT::thLineWidth,
                                                         &ACTION_STRUCT::thLineStyle, &ACTION_STRUCT::thVisible,
                                                         &ACTION_STRUCT::thBlink};

} // namespace viewfile
