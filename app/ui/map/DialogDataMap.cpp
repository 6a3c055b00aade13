/*
 * Builds the map page: a WidgetMap filling the widget, a translucent overlay at the top left
 * holding a tool bar with the checkable follow action, and a dark grid panel at the top right
 * listing parameter names and their values. The page owns the MapContext, and the map works on it
 * by reference. The follow action and a map drag keep the context's follow flag in step through
 * slotCommandToggled and slotUpdateMode. updateRecord hands the record to the map, updateProfile
 * rebuilds the panel rows from the selected parameters, and setTime moves the aircraft and
 * refreshes the values. The panel's height comes from its row count, so it is only sized right
 * after updateProfile has run.
 */
#include "DialogDataMap.h"

#include "CardContainer.h"
#include "EmbeddedImages.h"
#include "ImageHandler.h"
#include "MapPosition.h"
#include "Profile.h"
#include "ValueTableRows.h"
#include "WidgetMap.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace QARN {

namespace {

constexpr int kIconSize = 32;
constexpr int kCorner = 10;          // distance of the panels from the page's corners
constexpr int kOverlaySpare = 70;    // page width the overlay leaves free
constexpr int kPanelWidth = 300;
constexpr int kCenterId = 0;

const char* const kLabelStyle = "QLabel {color: white; font-weight: bold;}";
const char* const kValueStyle = "QLabel {color: %1; font-weight: bold;}";
// A value with no sample at the replay time.
const char* const kNoValue = "---";

} // namespace

DialogDataMap::DialogDataMap(QWidget* parent)
    : QWidget(parent)
{
    // Created without a parent; the vertical layout at the end of the constructor reparents it to
    // this page. mContext is passed by reference, so the page and the map read and write the same
    // follow flag and view.
    mMap = new WidgetMap(nullptr, mContext);
    connect(mMap, &WidgetMap::signalUpdateMode, this, &DialogDataMap::slotUpdateMode);

    // The overlay and the panel are children of the map, so they float over its GL surface. They
    // are in no layout, so updateGeometry places them by hand.
    mOverlay = new QWidget(mMap);
    mOverlay->setStyleSheet(QStringLiteral(".QWidget{background-color: #66ffffff;border-radius:10px;}"));
    mOverlayLayout = new QVBoxLayout(mOverlay);
    mOverlayLayout->setContentsMargins(3, 3, 3, 3);

    mToolBar = new QToolBar(mOverlay);
    // With mScale at 1 this gives 32 by 32 pixel icons.
    mToolBar->setIconSize(QSize(kIconSize * mScale, kIconSize * mScale));
    mToolBar->setStyleSheet(QStringLiteral(".QToolBar{background-color: #00ffffff;border-radius:10px;}"));
    mOverlayLayout->addWidget(mToolBar);

    mCenter = new QAction(ImageHandler::getIcon(iconCenter), tr("Center AC"), this);
    mCenter->setToolTip(tr("Center AC"));
    // This is the id the button group reports, which slotCommandToggled compares with kCenterId.
    mCenter->setData(kCenterId);
    mCenter->setCheckable(true);
    mToolBar->addAction(mCenter);

    mButtons = new QButtonGroup(this);
    // Non-exclusive, because an exclusive group would not let its only checked button be unchecked
    // again.
    mButtons->setExclusive(false);
    connect(mButtons, &QButtonGroup::idToggled, this, &DialogDataMap::slotCommandToggled);
    // Adding the action made the tool bar create a button for it. That button is found among the
    // action's associated widgets; the cast skips the tool bar itself. It is registered under the
    // action's id so its toggles reach slotCommandToggled.
    for (QWidget* widget : mCenter->associatedWidgets())
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            mButtons->addButton(button, mCenter->data().toInt());

    mPanel = new QWidget(mMap);
    mPanel->setStyleSheet(QStringLiteral(".QWidget{background-color: #66000000;border-radius:10px;}"));
    mPanelLayout = new QGridLayout(mPanel);
    mPanelLayout->setContentsMargins(5, 5, 5, 5);
    mPanelLayout->setSpacing(2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mMap);

    // Sets the action's check from the context's initial follow flag. If that changes the button,
    // idToggled echoes the same value back through slotCommandToggled.
    slotUpdateMode();
}

void DialogDataMap::updateRecord(RecordData* record)
{
    // A null record is stored but not passed on, so the map keeps whatever record it had.
    mRecord = record;
    if (!record)
        return;
    mMap->setRecordData(record);
    // Once a record is loaded, the page no longer shrinks below 200 pixels.
    setMinimumWidth(200);
}

void DialogDataMap::updateProfile()
{
    fillDataLabel();
}

void DialogDataMap::setTime(double t)
{
    // The position is computed and handed to the map, which schedules its own repaint, before the
    // values are refreshed for the same time.
    mMap->setAcPosition(calcPositionAtTime(t));
    mTime = t;
    fillDataValue();
}

FlightPathPoint DialogDataMap::calcPositionAtTime(double t) const
{
    // Qualified so the call reaches the namespace function rather than recursing into this member
    // of the same name.
    return QARN::calcPositionAtTime(mRecord, t);
}

void DialogDataMap::slotCommandToggled(int id, bool on)
{
    // Only the follow button has an id; any other id just repaints.
    if (id == kCenterId)
        mContext.follow = on ? 1 : 0;
    // Repaints so a newly switched-on follow mode recentres on the aircraft at the next frame.
    mMap->update();
}

void DialogDataMap::slotUpdateMode()
{
    // Runs when a drag on the map turns follow off, and once from the constructor.
    mCenter->setChecked(mContext.follow != 0);
}

void DialogDataMap::resizeEvent(QResizeEvent* event)
{
    // Kept because updateGeometry places the panel against the right edge.
    mWidth = event->size().width();
    updateGeometry();
    QWidget::resizeEvent(event);
}

void DialogDataMap::updateGeometry()
{
    mOverlay->resize(mOverlay->minimumSizeHint());
    const QSize hint = mOverlay->sizeHint();
    // The overlay's width is capped so it leaves 70 pixels of the page free. For example, a
    // 250-pixel page allows at most 180.
    mOverlay->setGeometry(kCorner * mScale, kCorner * mScale, std::min(hint.width(), mWidth - kOverlaySpare),
                          hint.height());
    // On an 800-pixel page the panel sits at x 490, y 10, 300 wide and as tall as fillDataLabel
    // computed.
    mPanel->setGeometry(mWidth - kPanelWidth - kCorner, kCorner, kPanelWidth, mPanelHeight);
}

void DialogDataMap::fillDataLabel()
{
    // The old labels are deleted before the rebuild, which also takes them out of the grid, so no
    // stale rows remain.
    for (DataEntry& entry : mEntries) {
        delete entry.name;
        delete entry.value;
    }
    mEntries.clear();

    for (const ProfileParameter& parameter : ValueTableRows::selectedParameters(Profile::instance().data())) {
        DataEntry entry;
        entry.parameter = parameter;
        entry.name = new QLabel(parameter.name, mPanel);
        entry.name->setStyleSheet(QString::fromLatin1(kLabelStyle));
        entry.value = new QLabel(mPanel);
        entry.value->setStyleSheet(QString::fromLatin1(kLabelStyle));
        entry.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The row is the count before the push, so rows run 0, 1, 2 in the order of the selected
        // parameters.
        const int row = static_cast<int>(mEntries.size());
        mPanelLayout->addWidget(entry.name, row, 0);
        mPanelLayout->addWidget(entry.value, row, 1);
        mEntries.push_back(entry);
    }
    // With a 16-pixel font and three rows: (16 + 2) * 3 + 10 = 64. The 2 matches the spacing and
    // the 10 the two 5-pixel margins; with no rows the panel is 10 high.
    mPanelHeight = (QFontMetrics(font()).height() + 2) * static_cast<int>(mEntries.size()) + 10;
    updateGeometry();
}

void DialogDataMap::fillDataValue()
{
    CardContainer& card = CardContainer::instance();
    for (DataEntry& entry : mEntries) {
        QColor colour;
        int state = 0;
        const double value = card.getValue(entry.parameter, mTime, state, colour);
        QString text;
        if (!colour.isValid()) {
            // No sample at this time: a dash in the panel's white, not a
            // black 0 on the dark panel.
            text = QString::fromLatin1(kNoValue);
            colour = Qt::white;
        } else {
            // Six significant digits: 1234.5678 shows as 1234.57, and 12345678 as 1.23457e+07.
            text = QString::number(value, 'g', 6);
            if (!entry.parameter.currentUnit.isEmpty())
                text += QStringLiteral(" [%1]").arg(entry.parameter.currentUnit);
        }
        // colour.name() gives #rrggbb for the threshold colour, or white when there is no sample.
        const QString style = QString::fromLatin1(kValueStyle).arg(colour.name());
        // setTime calls this at every replay step. Comparing with what is already shown skips
        // re-polishing and re-setting unchanged labels. Both strings start empty, so the first
        // pass always sets them.
        if (style != entry.shownStyle) {
            entry.value->setStyleSheet(style);
            entry.shownStyle = style;
        }
        if (text != entry.shownText) {
            entry.value->setText(text);
            entry.shownText = text;
        }
    }
}

} // namespace QARN
