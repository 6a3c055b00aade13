#include "ShellImages.h"

#include "DialogMain.h"
#include "EmbeddedImages.h"
#include "ImageHandler.h"

#include <memory>

// Pixmap images in the toolkit's text image format.
#include "images/dezMain.xpm"
#include "images/filenew.xpm"
#include "images/fileopen.xpm"
#include "images/filesave.xpm"
#include "images/filesaveas.xpm"
#include "images/help.xpm"
#include "images/qarnIcon.xpm"

namespace QARN {
namespace ShellImages {

namespace {

QPixmap fromRecord(const unsigned char* record)
{
    std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record));
    return pixmap ? *pixmap : QPixmap();
}

} // namespace

QPixmap splash() { return QPixmap(dezMain); }

QPixmap applicationIcon() { return QPixmap(qarnIcon); }

QIcon actionIcon(int actionId)
{
    switch (actionId) {
    case DialogMain::ActionNewProject: return QIcon(QPixmap(filenew));
    case DialogMain::ActionOpenProject: return QIcon(QPixmap(fileopen));
    case DialogMain::ActionSaveProject: return QIcon(QPixmap(filesave));
    case DialogMain::ActionSaveProjectAs: return QIcon(QPixmap(filesaveas));
    case DialogMain::ActionHelp: return QIcon(QPixmap(help));
    case DialogMain::ActionOpenData: return QIcon(fromRecord(iconSdCard));
    case DialogMain::ActionPreferences: return QIcon(fromRecord(iconPreferences));
    case DialogMain::ActionExportKml: return QIcon(fromRecord(iconExportKml));
    case DialogMain::ActionExportCsv: return QIcon(fromRecord(iconExportCsv));
    case DialogMain::ActionQuit: return QIcon(fromRecord(iconPower));
    case DialogMain::ActionAbout: return QIcon(fromRecord(iconAbout));
    case DialogMain::ActionProfile: return QIcon(fromRecord(iconProfile));
    default: return QIcon();
    }
}

QIcon unitMetric() { return QIcon(fromRecord(iconUnitMetric)); }

QIcon unitImperial() { return QIcon(fromRecord(iconUnitImperial)); }

QPixmap cylinder(const QColor& colour)
{
    std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(iconCylinder, colour));
    return pixmap ? *pixmap : QPixmap();
}

} // namespace ShellImages
} // namespace QARN
