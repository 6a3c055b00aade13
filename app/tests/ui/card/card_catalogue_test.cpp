// Every text the card browser marks for translation has a German text.
#include "../MarkedTexts.h"
#include "TestPaths.h"

TEST(CardCatalogue, EveryMarkedTextOfTheCardBrowserHasAGermanText)
{
    markedtexts::expectGermanForEveryText({QString::fromStdString(testpaths::sourceDir()) + "/app/ui/card"});
}
