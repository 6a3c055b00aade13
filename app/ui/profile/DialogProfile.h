#pragma once
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <map>

class QContextMenuEvent;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace QARN {

class Profile;
struct ProfileInfo;
struct ProfileParameter;

// The profile panel: the profile's devices with their parameters, each with
// a check box. A tick sets the parameter's selected flag at once; the views
// learn of it only when the user confirms (the button blinks until then) or
// clears, both of which send signalChanged.
//
// Parameter items point at the profile's parameter records, which every
// reload of the profile replaces: updateList must follow each reload.
class DialogProfile : public QWidget
{
    Q_OBJECT
public:
    DialogProfile(QWidget* parent, Profile& profile);

    // Rebuilds the tree from the profile; every box starts unticked.
    void updateList();
    void updateProfile(QTreeWidget* tree, ProfileInfo& info);
    void addParameter(QTreeWidgetItem* device, ProfileParameter& parameter);
    // Ticks the boxes as the parameters' selected flags say.
    void updateProject();
    // Sets the item texts again from the current unit labels.
    void updateUnits();

    QTreeWidget* tree() const { return mTree; }
    QLabel* label() const { return mLabel; }
    QPushButton* clearButton() const { return mClear; }
    QPushButton* confirmButton() const { return mConfirm; }
    const QTimer& blinkTimer() const { return mTimer; }
    // The parameter an item stands for; null for device items.
    static ProfileParameter* parameterOf(const QTreeWidgetItem* item);
    // "name" or "name [unit]".
    static QString itemText(const ProfileParameter& parameter);

signals:
    void signalChanged();

public slots:
    void slotItemChanged(QTreeWidgetItem* pItem, int column);
    void slotTimeout();
    void slotConfirm();
    void slotClear();

protected:
    // Consumed: the panel has no menu, and the main window's must not open.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Profile& mProfile;
    QLabel* mLabel = nullptr;
    QPushButton* mClear = nullptr;
    QPushButton* mConfirm = nullptr;
    QTreeWidget* mTree = nullptr;
    QPalette mNormalPalette;
    QPalette mBlinkPalette;
    QIcon mFolderIcon;
    QIcon mParameterIcon;
    QTimer mTimer;
    bool mUpdating = false;
    bool mBlink = false;
    std::map<QString, QTreeWidgetItem*> mItems;  // by parameter path
};

} // namespace QARN
