#pragma once
// The generated sample card and profile in the build (targets sample_card
// and sample_profile), loaded as a user loads the first day's power cycle.
#include <QJsonObject>

namespace samplecardsetup {

// The manifest's entry of power cycle 1; the sample profile on variant
// "V2"; the card read and its first cycle loaded. Adds test failures and
// returns an empty object when any of it is missing.
QJsonObject loadFirstCycle();

} // namespace samplecardsetup
