/*
 * Shows the profile's devices and parameters as a checkable tree and writes the user's ticks into
 * the ProfileParameter each item points to. A tick makes the Confirm button blink red until
 * Confirm emits signalChanged and stops the blink. Clear deselects every parameter, refreshes the
 * ticks and emits signalChanged at once. updateList rebuilds the tree, updateProject copies the
 * profile's selection into the ticks, and updateUnits refreshes the item texts, all under the
 * Updating guard so the itemChanged signals from their own edits are ignored. Items keep raw
 * pointers to parameters inside the profile, so those parameters must outlive the items.
 */
#include "DialogProfile.h"

#include "EmbeddedImages.h"
#include "ImageHandler.h"
#include "Profile.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace QARN {

namespace {

constexpr int kBlinkMs = 250;

// Sets a flag for the lifetime of the guard (guards nest): item changes the
// program makes itself are no user's ticks.
class Updating
{
public:
    // The previous value is restored on exit. When updateProfile's guard wraps addParameter's, the
    // inner one leaves the flag true, not false.
    explicit Updating(bool& flag) : mFlag(flag), mBefore(flag) { mFlag = true; }
    ~Updating() { mFlag = mBefore; }

private:
    bool& mFlag;
    bool mBefore;
};

} // namespace

DialogProfile::DialogProfile(QWidget* parent, Profile& profile) : QWidget(parent), mProfile(profile)
{
    mLabel = new QLabel(tr("Selected Parameters"));
    mClear = new QPushButton(tr("Clear"));
    mConfirm = new QPushButton(tr("Confirm Selection"));
    QFont bold = mConfirm->font();
    // 75 is the bold weight on Qt's 0 to 99 scale.
    bold.setWeight(75);
    mConfirm->setFont(bold);
    mConfirm->setAutoFillBackground(true);

    mTree = new QTreeWidget();
    mTree->setColumnCount(1);
    mTree->setHeaderHidden(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(mLabel, 0, 0);
    layout->addWidget(mClear, 0, 1);
    layout->addWidget(mConfirm, 1, 0, 1, 2);
    layout->addWidget(mTree, 2, 0, 1, 2);

    mNormalPalette = mConfirm->palette();
    mBlinkPalette = mNormalPalette;
    // The blink palette differs from the normal one only in its red button text.
    mBlinkPalette.setColor(QPalette::All, QPalette::ButtonText, QColor(255, 0, 0));

    mFolderIcon = ImageHandler::getIcon(iconFolder);
    mParameterIcon = ImageHandler::getIcon(iconParameter);

    mTimer.stop();
    connect(&mTimer, SIGNAL(timeout()), this, SLOT(slotTimeout()));
    connect(mTree, SIGNAL(itemChanged(QTreeWidgetItem*, int)), this, SLOT(slotItemChanged(QTreeWidgetItem*, int)));
    connect(mConfirm, SIGNAL(clicked()), this, SLOT(slotConfirm()));
    connect(mClear, SIGNAL(clicked()), this, SLOT(slotClear()));
}

// An empty handler leaves the event accepted, so it does not go on to the parent as QWidget's
// default would let it.
void DialogProfile::contextMenuEvent(QContextMenuEvent* /*event*/)
{
}

ProfileParameter* DialogProfile::parameterOf(const QTreeWidgetItem* item)
{
    // Device items carry no data, so this gives null for them.
    return static_cast<ProfileParameter*>(item->data(0, Qt::UserRole).value<void*>());
}

QString DialogProfile::itemText(const ProfileParameter& parameter)
{
    if (parameter.currentUnit.isEmpty())
        return parameter.name;
    // For example, Altitude [ft].
    return QStringLiteral("%1 [%2]").arg(parameter.name, parameter.currentUnit);
}

void DialogProfile::updateList()
{
    updateProfile(mTree, mProfile.data());
}

void DialogProfile::updateProfile(QTreeWidget* tree, ProfileInfo& info)
{
    Updating updating(mUpdating);
    tree->clear();
    mItems.clear();
    for (auto& [number, device] : info.devices) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, QStringLiteral("%1 %2").arg(device.id).arg(device.name));
        item->setIcon(0, mFolderIcon);
        for (auto& entry : device.parameters)
            addParameter(item, entry.second);
    }
}

void DialogProfile::addParameter(QTreeWidgetItem* device, ProfileParameter& parameter)
{
    Updating updating(mUpdating);
    auto* item = new QTreeWidgetItem(device);
    item->setText(0, itemText(parameter));
    // Checkable but not editable.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(0, Qt::Unchecked);
    // The item points straight at the parameter inside the profile; slotItemChanged writes through
    // this pointer.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&parameter)));
    item->setIcon(0, mParameterIcon);
    // Keyed by path, so a later parameter with the same path replaces the earlier item here, and
    // only that item is updated afterwards.
    mItems[parameter.path] = item;
}

void DialogProfile::updateProject()
{
    Updating updating(mUpdating);
    for (auto& [number, device] : mProfile.data().devices) {
        for (auto& [key, parameter] : device.parameters) {
            // A parameter without an item, such as one added after the tree was built, is skipped.
            const auto found = mItems.find(parameter.path);
            if (found != mItems.end())
                found->second->setCheckState(0, parameter.selected ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void DialogProfile::updateUnits()
{
    Updating updating(mUpdating);
    for (auto& [number, device] : mProfile.data().devices) {
        for (auto& [key, parameter] : device.parameters) {
            const auto found = mItems.find(parameter.path);
            if (found != mItems.end())
                found->second->setText(0, itemText(parameter));
        }
    }
}

void DialogProfile::slotItemChanged(QTreeWidgetItem* pItem, int /*column*/)
{
    if (mUpdating || !pItem)
        return;
    // Device items carry no pointer and only restart the blink.
    if (ProfileParameter* parameter = parameterOf(pItem))
        parameter->selected = pItem->checkState(0) == Qt::Checked;
    // Each tick restarts the 250 ms timer; its timeouts then swap the palette every 250 ms until
    // Confirm.
    mTimer.start(kBlinkMs);
}

void DialogProfile::slotTimeout()
{
    mBlink = !mBlink;
    mConfirm->setPalette(mBlink ? mBlinkPalette : mNormalPalette);
}

void DialogProfile::slotConfirm()
{
    emit signalChanged();
    // Back to the normal palette, whichever phase the blink was in.
    mConfirm->setPalette(mNormalPalette);
    mTimer.stop();
}

void DialogProfile::slotClear()
{
    for (auto& [number, device] : mProfile.data().devices) {
        for (auto& [key, parameter] : device.parameters)
            parameter.selected = false;
    }
    // The guard inside updateProject keeps these tick changes from restarting the blink.
    updateProject();
    emit signalChanged();
}

} // namespace QARN
