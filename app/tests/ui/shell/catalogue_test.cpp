// Every text that the shell's windows mark for translation has a German
// text in the shipped catalogue. The marked texts are collected from the
// sources with the toolkit's own lupdate, so a new tr() without a German
// text fails here.
#include "../MarkedTexts.h"
#include "TestPaths.h"

TEST(Catalogue, EveryMarkedTextOfTheShellHasAGermanText)
{
    const QString source = QString::fromStdString(testpaths::sourceDir());
    markedtexts::expectGermanForEveryText({source + "/app/ui/shell", source + "/app/main.cpp"});
}

TEST(Catalogue, MainWindowContextIsTheClassNameWithItsNamespace)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogMain", "&Quit"), "&Beenden");
    EXPECT_EQ(german.translate("DialogMain", "&Quit"), QString());
}
