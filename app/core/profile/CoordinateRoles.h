#pragma once
// The parameters whose values pass the profile's coordinate jump filter: a
// decode of one depends on the values decoded before it, so whoever decodes
// them must do so in file order and may not skip a record.

#include "ProfileTypes.h"

#include <QLatin1String>

namespace QARN {

inline bool decodesThroughJumpFilter(const ProfileParameter& parameter)
{
    return parameter.role == QLatin1String("Latitude") || parameter.role == QLatin1String("Longitude");
}

} // namespace QARN
