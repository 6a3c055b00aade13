#pragma once
// The run both export wizards share: the caller's options, then the stored
// settings, into the wizard's working copy; the pages edit that copy; on
// Finish it goes back to the caller and into the settings file.

#include "ExportOptions.h"
#include "Property.h"

#include <QDialog>
#include <QWizard>

namespace QARN {

// True when the user pressed Finish. Cancel leaves `options` and the
// settings file as they were.
template <typename Options>
bool runExportWizard(QWizard& wizard, Options& working, Options& options)
{
    working = options;
    Property& settings = Property::instance();
    readSettings(working, settings);
    wizard.restart();
    if (wizard.exec() != QDialog::Accepted)
        return false;
    options = working;
    writeSettings(working, settings);
    settings.writeXmlFile();
    return true;
}

} // namespace QARN
