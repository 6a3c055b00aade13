#include "QwtComboBox.h"

namespace QARN {

namespace {

// Where an item added through addDataItem keeps its data string. It travels
// with the item, so clearing, removing or inserting items never leaves a
// later item with an old item's code (a table by index did).
constexpr int kCodeRole = Qt::UserRole + 1;

} // namespace

QwtComboBox::QwtComboBox(QWidget* parent, int id)
    : QComboBox(parent)
    , mId(id)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &QwtComboBox::slotActivated);
}

QwtComboBox::~QwtComboBox() = default;

void QwtComboBox::addDataItem(const QString& text, const QString& data)
{
    addDataItem(QIcon(), text, data);
}

void QwtComboBox::addDataItem(const QIcon& icon, const QString& text, const QString& data)
{
    const int index = count();
    insertItem(index, icon, text, data);
    setItemData(index, data, kCodeRole);
}

void QwtComboBox::setData(int value)
{
    selectData(QVariant(value));
}

void QwtComboBox::setData(const QString& value)
{
    selectData(QVariant(value));
}

void QwtComboBox::selectData(const QVariant& value)
{
    // Item data compare as variants, so the code "1" matches the number 1.
    // Selecting programmatically must not look like a user's pick, and
    // setCurrentIndex does not emit activated().
    setCurrentIndex(findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void QwtComboBox::slotActivated(int index)
{
    const int value = itemData(index, Qt::UserRole).toInt();
    emit signalActivated(mId, value);
    emit signalActivated(value);
    // Items of the base class's own have no code: the empty string.
    emit signalActivated(itemData(index, kCodeRole).toString());
}

} // namespace QARN

// Keeps the meta-object code with this widget, so that linking the box does
// not pull in every other window of the library.
#include "moc_QwtComboBox.cpp"
