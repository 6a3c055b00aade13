#pragma once

#include <QMap>
#include <QString>

// Reads the program's style sheets and prepares them for
// QApplication::setStyleSheet: removes comments, collects the "Variables"
// section and replaces every "$(name)" with its value. Variables and the
// per-selector table accumulate over all reads of the process.
class StyleHandler
{
public:
    struct WidgetStyle
    {
        QMap<QString, QString> properties;
    };

    static StyleHandler& instance();

    // Reads and processes the file and keeps the result as the current sheet;
    // a file that cannot be opened, is not a regular file or is larger than
    // 16 MiB leaves everything as it was and returns the current sheet.
    QString readStyle(const QString& path);
    QString styleSheet() const;

    void readSection(const QString& section);
    void readVariables(const QString& section);
    void readEntry(const QString& section);

    // The value of a variable; an unknown name is added with an empty value.
    QString getParameter(const QString& name);

    // Tests only: empties the tables and the sheet, as a new process has
    // them. Test programs run many cases in one process; the program itself
    // never calls this.
    static void resetForTests();

private:
    StyleHandler() = default;
    StyleHandler(const StyleHandler&) = delete;
    StyleHandler& operator=(const StyleHandler&) = delete;
    StyleHandler& operator=(StyleHandler&&) = default;  // resetForTests() only

    friend struct StyleHandlerInspector; // lets tests look at the tables

    QMap<QString, WidgetStyle> mStyles;
    QMap<QString, QString> mVariables;
    QString mStyleSheet;
    bool mSheetHasUses = false;  // mStyleSheet holds a "$(": there may be uses to replace
};
