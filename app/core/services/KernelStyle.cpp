// The registry's style loader lives with the style-sheet reader it drives.

#include "Kernel.h"
#include "Property.h"
#include "StyleHandler.h"

#include <QApplication>

#include <cstdio>

namespace QARN {

QString Kernel::styleSheetWithFontSize(const QString& sheet, int fontSize)
{
    // One substitution pass, so that a "%2" inside the sheet stays as it is.
    return QStringLiteral("%1\nQWidget {font-size: %2px;}").arg(sheet, QString::number(fontSize));
}

void Kernel::loadStyleFile(const QString& file)
{
    const int fontSize = Property::instance().getInt("FontSize", 12);
    const QString sheet = StyleHandler::instance().readStyle(file);
    if (application == nullptr) {
        std::printf("Kernel::loadStyleFile no application to style\n");
        return;
    }
    application->setStyleSheet(styleSheetWithFontSize(sheet, fontSize));
}

void Kernel::applyFontSize(int size)
{
    if (application == nullptr)
        std::printf("Kernel::applyFontSize no application to style\n");
    else
        application->setStyleSheet(styleSheetWithFontSize(StyleHandler::instance().styleSheet(), size));
    Property& settings = Property::instance();
    settings.setInt("FontSize", size);
    settings.writeXmlFile();
}

} // namespace QARN
