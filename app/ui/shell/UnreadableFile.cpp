/*
 * Reports a settings or project file that failed to read. It turns the reader's error into a
 * sentence and tries to move the file aside. It then shows a modal warning telling the user where
 * the file's content went, or why it stayed in place.
 */
#include "UnreadableFile.h"

#include "SetAside.h"
#include "XmlHandler.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>

namespace QARN {

QString UnreadableFile::reason(const XmlReadError& error)
{
    switch (error.kind) {
    case XmlReadError::NotParsed:
        return tr("line %1, column %2: %3").arg(error.line).arg(error.column).arg(error.message);
    case XmlReadError::NotOpened:
        return tr("it does not open: %1").arg(error.message);
    case XmlReadError::TooLarge:
        // The byte limit is shown in whole megabytes by integer division, so 16 * 1024 * 1024
        // bytes shows as 16.
        return tr("it is larger than %1 MB").arg(XmlHandler::kMaxFileSize / (1024 * 1024));
    case XmlReadError::TooDeep:
        return tr("its elements are nested too deeply");
    case XmlReadError::Missing:
    // These kinds have no reason to give, so the caller gets an empty string.
    case XmlReadError::None:
        break;
    }
    return QString();
}

bool UnreadableFile::setAside(QWidget* parent, const QString& path, const XmlReadError& error)
{
    // An empty return means the move failed; otherwise it is the path the bytes were moved to.
    const std::string copy = setFileAside(QFile::encodeName(path).toStdString());
    // errno is saved at once, before cleanPath, printf and the string conversions can overwrite
    // it.
    const int moveError = errno;
    const QString shown = QDir::cleanPath(path);
    QString text;
    if (copy.empty()) {
        std::printf("UnreadableFile::setAside could not move <%s>: %s\n", QFile::encodeName(path).constData(),
                    qt_error_string(moveError).toUtf8().constData());
        text = tr("The file\n%1\ncould not be read (%2).\n\nIt could not be set aside either (%3): QARN leaves it "
                  "as it is and does not write it until the next start.")
                   .arg(shown, reason(error), qt_error_string(moveError));
    } else {
        const QString kept = QDir::cleanPath(QFile::decodeName(copy.c_str()));
        std::printf("UnreadableFile::setAside <%s> kept as <%s>\n", QFile::encodeName(path).constData(), copy.c_str());
        text = tr("The file\n%1\ncould not be read (%2).\n\nIts content is kept as\n%3\nand QARN starts a new file "
                  "in its place.")
                   .arg(shown, reason(error), kept);
    }
    std::fflush(stdout);
    // exec blocks until the user presses Ok; the parent may be null, as it is when the settings
    // are read at start-up.
    QMessageBox box(QMessageBox::Warning, tr("QARN Warning"), text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(tr("Ok"), QMessageBox::AcceptRole));
    box.exec();
    return !copy.empty();
}

} // namespace QARN
