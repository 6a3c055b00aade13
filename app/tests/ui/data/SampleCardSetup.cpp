/*
 * Loads the sample profile and the card's first power cycle into the Profile and CardContainer
 * singletons, one step after another, and returns the manifest's entry for cycle 1. The first
 * missing step adds a gtest failure and returns an empty object, leaving the earlier steps loaded.
 */
#include "SampleCardSetup.h"

#include "CardContainer.h"
#include "Profile.h"
#include "SampleManifest.h"

#include <gtest/gtest.h>

namespace samplecardsetup {

using QARN::CardContainer;
using QARN::Profile;

QJsonObject loadFirstCycle()
{
    if (samplemanifest::manifest().isEmpty()) {
        ADD_FAILURE() << "build the sample_card target first";
        return {};
    }
    const QString base = samplemanifest::sampleDir();
    const QJsonObject cycle = samplemanifest::manifestCycle(1);
    Profile& profile = Profile::instance();
    CardContainer& card = CardContainer::instance();
    if (cycle.isEmpty()) {
        ADD_FAILURE() << "no power cycle 1 in the manifest";
        return {};
    }
    // The profile's parameters come with its variant.
    if (profile.loadProfile(base + "/Profile.xml"))
        profile.setCurrentVariant(QStringLiteral("V2"));
    // An empty device list also catches a failed loadProfile above.
    if (profile.data().devices.empty()) {
        ADD_FAILURE() << "the sample profile does not load; build the sample_profile target first";
        return {};
    }
    // loadCycle runs only once readContainer has succeeded.
    if (!card.readContainer(base + "/card") || !card.loadCycle(1, -1)) {
        ADD_FAILURE() << "the sample card's first cycle does not load";
        return {};
    }
    return cycle;
}

} // namespace samplecardsetup
