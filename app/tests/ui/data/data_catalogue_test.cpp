// Every text that the data window and its pages mark for translation has a
// German text in the shipped catalogue; the marked texts are collected from
// the sources by the toolkit's own lupdate.
#include "../MarkedTexts.h"
#include "TestPaths.h"

namespace {

TEST(DataCatalogue, EveryMarkedTextHasAGermanText)
{
    markedtexts::expectGermanForEveryText({QString::fromStdString(testpaths::sourceDir()) + "/app/ui/data"});

    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogDataWarning", "Warning Lamps"), QString::fromUtf8("Warnlampen"));
}

} // namespace
