#pragma once
#include <QCoreApplication>
#include <QString>

class QWidget;

namespace QARN {

struct XmlReadError;

// A settings or project file that is there but cannot be read: its bytes are
// set aside before a fresh file takes its place, and the user is told.
class UnreadableFile
{
    Q_DECLARE_TR_FUNCTIONS(QARN::UnreadableFile)
public:
    // Moves the file aside and says in a warning box which file could not be
    // read, why (with the parser's line and column) and where its bytes are
    // now. False when it could not be moved: it stays as it is, and the
    // caller must not write it in this run.
    static bool setAside(QWidget* parent, const QString& path, const XmlReadError& error);

    // Why the file could not be read, in the user's words.
    static QString reason(const XmlReadError& error);
};

} // namespace QARN
