// Every text that the graph page and its setup dialog mark for translation
// has a German text in the shipped catalogue.
#include "../MarkedTexts.h"
#include "TestPaths.h"

TEST(GraphCatalogue, EveryMarkedTextOfTheGraphPageHasAGermanText)
{
    markedtexts::expectGermanForEveryText({QString::fromStdString(testpaths::sourceDir()) + "/app/ui/graph"});
}
