#pragma once

#include <QComboBox>
#include <QIcon>
#include <QString>

namespace QARN {

// A combo box whose items show a text and carry a short data code (unit
// system, language, profile variant...). It selects an item by its code and
// announces a user's pick as a number and as a string.
class QwtComboBox : public QComboBox
{
    Q_OBJECT
public:
    QwtComboBox(QWidget* parent, int id);
    ~QwtComboBox() override;

    // Appends an item whose user-role data is `data`.
    void addDataItem(const QString& text, const QString& data);
    void addDataItem(const QIcon& icon, const QString& text, const QString& data);

public slots:
    // Selects the first item whose data equals `value` (no item: index -1).
    // Emits none of the signals below.
    void setData(int value);
    void setData(const QString& value);

signals:
    // Emitted in this order when the user picks an item.
    void signalActivated(int id, int value);
    void signalActivated(int value);
    void signalActivated(const QString& value);

private slots:
    void slotActivated(int index);

private:
    void selectData(const QVariant& value);

    int mId;
};

} // namespace QARN
