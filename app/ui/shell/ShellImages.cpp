/*
 * Turns the shell's images into Qt pixmaps and icons. Some come from the XPM arrays included here,
 * and others come from embedded records that ImageHandler decodes. actionIcon maps each DialogMain
 * command id to its tool-bar and menu icon. Each function builds a fresh object on every call, and
 * a record that does not decode gives an empty pixmap instead of a failure.
 */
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
#include "images/partnerLogo.xpm"
#include "images/qarnIcon.xpm"
#include "images/qarnLogo.xpm"

namespace QARN {
namespace ShellImages {

QPixmap embedded(const unsigned char* record)
{
    // The unique_ptr owns the handler's result and frees it after the copy; a null result gives a
    // null QPixmap.
    std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record));
    return pixmap ? *pixmap : QPixmap();
}

QPixmap splash() { return QPixmap(dezMain); }

QPixmap applicationIcon() { return QPixmap(qarnIcon); }

QPixmap logo() { return QPixmap(qarnLogo); }

// The global qualifier picks the XPM array over this function of the same name.
QPixmap partnerLogo() { return QPixmap(::partnerLogo); }

QIcon actionIcon(int actionId)
{
    switch (actionId) {
    case DialogMain::ActionNewProject: return QIcon(QPixmap(filenew));
    case DialogMain::ActionOpenProject: return QIcon(QPixmap(fileopen));
    case DialogMain::ActionSaveProject: return QIcon(QPixmap(filesave));
    case DialogMain::ActionSaveProjectAs: return QIcon(QPixmap(filesaveas));
    case DialogMain::ActionHelp: return QIcon(QPixmap(help));
    case DialogMain::ActionOpenData: return QIcon(embedded(iconSdCard));
    case DialogMain::ActionPreferences: return QIcon(embedded(iconPreferences));
    case DialogMain::ActionExportKml: return QIcon(embedded(iconExportKml));
    case DialogMain::ActionExportCsv: return QIcon(embedded(iconExportCsv));
    case DialogMain::ActionQuit: return QIcon(embedded(iconPower));
    case DialogMain::ActionAbout: return QIcon(embedded(iconAbout));
    case DialogMain::ActionProfile: return QIcon(embedded(iconProfile));
    // Every ActionType value has a case above, so only other ints, such as 3, get a null icon.
    default: return QIcon();
    }
}

QIcon unitMetric() { return QIcon(embedded(iconUnitMetric)); }

QIcon unitImperial() { return QIcon(embedded(iconUnitImperial)); }

QPixmap cylinder(const QColor& colour)
{
    // Follows the same ownership and null rule as embedded, with the colour passed to the handler.
    std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(iconCylinder, colour));
    return pixmap ? *pixmap : QPixmap();
}

} // namespace ShellImages
} // namespace QARN
