// Every text the profile panel marks for translation has a German text.
#include "../MarkedTexts.h"
#include "TestPaths.h"

TEST(ProfileCatalogue, EveryMarkedTextOfTheProfilePanelHasAGermanText)
{
    markedtexts::expectGermanForEveryText({QString::fromStdString(testpaths::sourceDir()) + "/app/ui/profile"});
}
