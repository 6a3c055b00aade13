// Every text that the export wizards mark for translation has a German text
// in the shipped catalogue, collected from the sources with the toolkit's
// lupdate so that a new tr() without a German text fails here.
#include "../MarkedTexts.h"
#include "TestPaths.h"

TEST(ExportCatalogue, EveryMarkedTextOfTheWizardsHasAGermanText)
{
    markedtexts::expectGermanForEveryText({QString::fromStdString(testpaths::sourceDir()) + "/app/ui/exports"});

    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogExportCsvOptions", "All Parameter"), "Alle Parameter");
}

TEST(ExportCatalogue, FailureBoxesUseTheMainWindowsTexts)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogMain", "QARN Warning"), "QARN Warnung");
    EXPECT_EQ(german.translate("QARN::DialogMain", "QARN Viewer Warning"), "QARN Viewer Warnung");
    EXPECT_EQ(german.translate("QARN::DialogMain", "Ok"), "OK");
}
