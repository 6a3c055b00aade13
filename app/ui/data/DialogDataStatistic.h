#pragma once
// The "Tow Statistic" page: the statistics of the selected flight as a
// two-column table of labels and values. It has no replay time: it changes
// only when a record is handed over.

#include <QString>
#include <QWidget>

class QTextEdit;

namespace QARN {

struct RecordData;

class DialogDataStatistic : public QWidget {
    Q_OBJECT
public:
    explicit DialogDataStatistic(QWidget* parent = nullptr);

    // Shows the flight block of the record, or the note that no flight is
    // selected; a null record leaves the text as it is.
    void updateRecord(RecordData* record);
    // Appends one table row to the text being built.
    void addLine(const QString& label, const QString& value);

    QTextEdit* textView() const { return mText; }
    const QString& html() const { return mHtml; }

    // Six significant digits, exponent form below 1e-4 and from 1e6 on;
    // "-" for a value that is not a finite number (a flight without climb).
    static QString number(double value);
    // Midnight plus whole seconds as "hh:mm:ss", wrapping at 24 hours;
    // "--:--:--" when not a finite number.
    static QString duration(double seconds);

private:
    QTextEdit* mText = nullptr;
    QString mHtml;
    RecordData* mRecord = nullptr;
};

} // namespace QARN
