#pragma once
// Installing a parameter profile chosen by the user as the program's
// Profile.xml: the file must load completely as a profile before anything
// is replaced, and the installed file is replaced in one step, so a
// rejected file or a failed write leaves the installed profile as it was.

#include <QString>

namespace QARN {

enum class ProfileInstall { Installed, NotAProfile, CopyFailed };

// Installs the file at `chosen` as `target` (the profile directory's
// Profile.xml). The file must load as a profile with its first variant
// before anything is written; its bytes are then read once, written to a
// temporary file beside `target`, loaded from there once more and only then
// renamed over `target`: what was checked is what gets installed. The
// program's own profile is not touched.
ProfileInstall installProfile(const QString& chosen, const QString& target);

} // namespace QARN
