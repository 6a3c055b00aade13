// Every text that the map page marks for translation has a German text in
// the shipped catalogue; the marked texts are collected from the sources by
// the toolkit's own lupdate.
#include "../MarkedTexts.h"
#include "TestPaths.h"

namespace {

TEST(MapCatalogue, EveryMarkedTextHasAGermanText)
{
    markedtexts::expectGermanForEveryText({QString::fromStdString(testpaths::sourceDir()) + "/app/ui/map"});

    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogDataMap", "Center AC"), QString::fromUtf8("Flugzeug zentrieren"));
}

} // namespace
