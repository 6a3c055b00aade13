#pragma once
// The parameter selection as a set of parameter paths, so that it outlives
// a reload of the profile, which replaces every parameter record.

#include <QString>

#include <set>

namespace QARN {

struct ProfileInfo;

namespace ProfileSelection {

// Paths of the parameters whose selected flag is set.
std::set<QString> selected(const ProfileInfo& info);
// Selects exactly the parameters whose path is in `paths`; paths that the
// profile does not hold are dropped.
void restore(ProfileInfo& info, const std::set<QString>& paths);

} // namespace ProfileSelection
} // namespace QARN
