/*
 * Builds the data window and runs its replay. The constructor lays out the tab bar, the splitter
 * with the stacked pages and the map, the read-outs and the controls, and registers each page with
 * mPageSet. Every change of the replay time, whether from the timer, the stop button, the slider,
 * the time editor or a pick on a page, ends in setting the time on the pages and rewriting the
 * read-outs through updateDisplay. mRefresh marks that rewrite so the controls it moves do not
 * feed their new values back as edits. Records come from the CardContainer instance.
 */
#include "DialogData.h"

#include "CardContainer.h"
#include "CmdLine.h"
#include "DialogDataErrorMatrix.h"
#include "DialogDataGraph.h"
#include "DialogDataLimit.h"
#include "DialogDataMap.h"
#include "DialogDataStatistic.h"
#include "DialogDataTable.h"
#include "DialogDataView.h"
#include "DialogDataWarning.h"
#include "EmbeddedImages.h"
#include "ImageHandler.h"
#include "Misc/Timer.h"
#include "RecordData.h"
#include "ReplayTime.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace QARN {

namespace {

// The pixmap from ImageHandler is deleted on return, after QIcon has taken its copy; a null pixmap
// yields an empty icon.
QIcon embeddedIcon(const void* image)
{
    const std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(image));
    return pixmap ? QIcon(*pixmap) : QIcon();
}

QLCDNumber* makeDisplay(QWidget* parent, int digits, const QString& text)
{
    auto* lcd = new QLCDNumber(digits, parent);
    lcd->setSegmentStyle(QLCDNumber::Filled);
    lcd->setFrameShape(QFrame::NoFrame);
    lcd->setMinimumSize(220, 60);
    QPalette palette = lcd->palette();
    // The same colours in all three groups keep the read-out from changing its look when the
    // window loses focus or is disabled; the fill below is needed for the white window colour to
    // be painted.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, QColor(195, 171, 99));
    }
    lcd->setPalette(palette);
    lcd->setAutoFillBackground(true);
    lcd->display(text);
    return lcd;
}

double wallClock()
{
    return ZOLT::Misc::Timer::getTime();
}

} // namespace

DialogData::DialogData(QWidget* parent)
    : QWidget(parent)
{
    connect(&mTimer, &QTimer::timeout, this, &DialogData::slotTimeoutReplay);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buildTopRow());
    // buildPages must follow buildTopRow, since it connects mTabs to the page stack.
    buildPages();
    layout->addWidget(mSplitter, 1);
    layout->addLayout(buildDisplays());
    layout->addLayout(buildControls());

    // The monitoring unit's own layout: no clock, position slider or editor.
    if (CmdLine::instance().getSwitch("-emu")) {
        mTimeLcd->hide();
        mPositionSlider->hide();
        mTimeEdit->hide();
    }
    // Writes the Stopped texts and shows the initial speed 1.0 as slider 100 and spin 1.00.
    updateControls();
}

QLayout* DialogData::buildTopRow()
{
    auto* row = new QHBoxLayout();
    mTabs = new QTabBar(this);
    mTabs->setExpanding(false);
    mTabs->setIconSize(QSize(32, 32));
    // Tab order must match the stack order in buildPages, since the tab index selects the stacked
    // page: Data is the table, Limit/Warning the limit page, Warning Lamps the warning page and
    // DEZ View the view page.
    mTabs->addTab(embeddedIcon(iconData), tr("Data"));
    mTabs->addTab(embeddedIcon(iconGraph), tr("Graph"));
    mTabs->addTab(embeddedIcon(iconFault), tr("Fault Matrix"));
    mTabs->addTab(embeddedIcon(iconWarning), tr("Limit/Warning"));
    mTabs->addTab(embeddedIcon(iconWarningLamp), tr("Warning Lamps"));
    mTabs->addTab(embeddedIcon(iconStatistic), tr("Tow Statistic"));
    mTabs->addTab(embeddedIcon(iconDez), tr("DEZ View"));
    row->addWidget(mTabs, 1);

    mMapButtons = new QButtonGroup(this);
    mMapButtons->setExclusive(true);
    const struct {
        const unsigned char* icon;
        QString tip;
    } buttons[] = {
        {iconSplitNone, tr("Hide Map Display")},
        {iconSplitHorizontal, tr("Tile Map Display Horizontally")},
        {iconSplitVertical, tr("Tile Map Display Vertically")},
    };
    // Button ids 0 to 2 are the map types slotMapType takes; id 1 starts checked, matching the
    // horizontal splitter buildPages creates.
    int id = 0;
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(32, 32));
        button->setIcon(embeddedIcon(b.icon));
        button->setToolTip(b.tip);
        button->setChecked(id == 1);
        mMapButtons->addButton(button, id++);
        row->addWidget(button);
    }
    connect(mMapButtons, &QButtonGroup::idClicked, this, &DialogData::slotMapType);
    return row;
}

void DialogData::buildPages()
{
    mSplitter = new QSplitter(Qt::Horizontal, this);
    mPages = new QStackedWidget(mSplitter);
    mTable = mPageSet.join(PageId::Table, new DialogDataTable(mPages));
    mGraph = mPageSet.join(PageId::Graph, new DialogDataGraph(mPages));
    mFaultMatrix = mPageSet.join(PageId::FaultMatrix, new DialogDataErrorMatrix(mPages));
    mLimit = mPageSet.join(PageId::Limit, new DialogDataLimit(mPages));
    mWarning = mPageSet.join(PageId::Warning, new DialogDataWarning(mPages));
    mStatistic = mPageSet.join(PageId::Statistic, new DialogDataStatistic(mPages));
    mView = mPageSet.join(PageId::View, new DialogDataView(mPages));
    // The map is a child of the splitter, not of the stack, so it stays beside whichever page is
    // selected.
    mMap = mPageSet.join(PageId::Map, new DialogDataMap(mSplitter));

    // Stacked in tab order (tab index is page index); the map beside them.
    for (PageId id : {PageId::Table, PageId::Graph, PageId::FaultMatrix, PageId::Limit, PageId::Warning,
                      PageId::Statistic, PageId::View})
        mPages->addWidget(mPageSet.page(id)->widget());
    mSplitter->addWidget(mPages);
    mSplitter->addWidget(mMap);
    mSplitter->setSizes({200, 300});
    connect(mTabs, &QTabBar::currentChanged, mPages, &QStackedWidget::setCurrentIndex);

    connect(mGraph, &DialogDataGraph::signalCursor, this, &DialogData::slotCursor);
    connect(mTable, &DialogDataTable::signalTime, this, &DialogData::slotTableTime);
    connect(mLimit, &DialogDataLimit::signalTime, this, &DialogData::slotLimitTime);
    connect(mWarning, &DialogDataWarning::signalTime, this, &DialogData::slotWarningTime);
}

QLayout* DialogData::buildDisplays()
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    mDateTimeLcd = makeDisplay(this, 19, QStringLiteral("--.--.---- --:--:--"));
    mTimeLcd = makeDisplay(this, 12, QStringLiteral("--:--:--.---"));
    row->addWidget(mDateTimeLcd, 3);
    row->addWidget(mTimeLcd, 2);
    return row;
}

QLayout* DialogData::buildControls()
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->setColumnStretch(2, 1);

    mReplayButton = new QToolButton(this);
    mReplayButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mReplayButton->setCheckable(false);
    mReplayButton->setText(QStringLiteral("Replay Start"));
    mReplayButton->setIcon(embeddedIcon(iconStart));
    grid->addWidget(mReplayButton, 0, 0);

    mStopButton = new QToolButton(this);
    mStopButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mStopButton->setText(QStringLiteral("Replay Stop"));
    mStopButton->setIcon(embeddedIcon(iconStop));
    mStopButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(mStopButton, 0, 1);

    mPositionSlider = new QSlider(Qt::Horizontal, this);
    // Positions are mapped to and from the record's start and end by ReplayTime, so the slider
    // spans the whole record whatever its length.
    mPositionSlider->setRange(0, ReplayTime::kSliderRange);
    grid->addWidget(mPositionSlider, 0, 2);

    mTimeEdit = new QTimeEdit(this);
    mTimeEdit->setFixedWidth(120);
    mTimeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    auto* editorRow = new QHBoxLayout();
    editorRow->addStretch(1);
    editorRow->addWidget(mTimeEdit);
    editorRow->addStretch(1);
    grid->addLayout(editorRow, 1, 2);

    mSpeedSlider = new QSlider(Qt::Horizontal, this);
    // Hundredths of the speed: 100 to 10000 is 1.00 to 100.00, the same range as the spin box;
    // slotReplaySpeed(int) divides by 100, so 250 becomes 2.5.
    mSpeedSlider->setRange(100, 10000);
    mSpeedSlider->setFixedWidth(120);
    grid->addWidget(mSpeedSlider, 0, 3);

    mSpeedSpin = new QDoubleSpinBox(this);
    mSpeedSpin->setRange(1.0, 100.0);
    mSpeedSpin->setDecimals(2);
    mSpeedSpin->setPrefix(tr("Speed "));
    mSpeedSpin->setFixedWidth(120);
    grid->addWidget(mSpeedSpin, 1, 3);

    connect(mReplayButton, &QToolButton::clicked, this, &DialogData::slotReplayMode);
    connect(mStopButton, &QToolButton::clicked, this, &DialogData::slotReplayStop);
    connect(mPositionSlider, &QSlider::valueChanged, this, &DialogData::slotSlider);
    connect(mTimeEdit, &QTimeEdit::timeChanged, this, &DialogData::slotValue);
    connect(mSpeedSlider, &QSlider::valueChanged, this, qOverload<int>(&DialogData::slotReplaySpeed));
    connect(mSpeedSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            qOverload<double>(&DialogData::slotReplaySpeed));
    return grid;
}

RecordData* DialogData::record() const
{
    // Every start and end read in this file comes through this pointer to the CardContainer's
    // record.
    return &CardContainer::instance().recordData();
}

void DialogData::updateControls()
{
    // mReplayState is an int, so a value outside the enum falls to default and leaves the buttons
    // as they are; the speed controls are written in every case.
    switch (mReplayState) {
    case Stopped:
        mReplayButton->setText(QStringLiteral("Replay Start"));
        mReplayButton->setIcon(embeddedIcon(iconStart));
        mStopButton->setEnabled(false);
        break;
    case Running:
        mReplayButton->setText(QStringLiteral("Replay Pause"));
        mReplayButton->setIcon(embeddedIcon(iconPause));
        mStopButton->setEnabled(true);
        break;
    case Paused:
        mReplayButton->setText(QStringLiteral("Replay Run"));
        mReplayButton->setIcon(embeddedIcon(iconStart));
        mStopButton->setEnabled(true);
        break;
    default:
        break;
    }
    // These emit their change signals, which store the same speed again.
    mSpeedSlider->setValue(static_cast<int>(std::lround(mReplaySpeed * 100.0)));
    mSpeedSpin->setValue(mReplaySpeed);
}

void DialogData::slotReplayMode()
{
    if (mReplayState == Running) {
        mTimer.stop();
        mReplayState = Paused;
    } else {
        // From Stopped this starts from whatever the replay time is, which slotReplayStop left at
        // the record start.
        mTimer.start(kTickMs);
        mReplayState = Running;
        // A resumed replay goes on from where it paused, not by the pause.
        mClockReference = wallClock();
    }
    updateControls();
}

void DialogData::slotTimeoutReplay()
{
    const double now = wallClock();
    // The replay time advances by the wall-clock time since the last tick times the speed: 0.02
    // elapsed at speed 2.5 adds 0.05, so the timer interval itself never enters the sum.
    mReplayTime += (now - mClockReference) * mReplaySpeed;
    mClockReference = now;
    updateTime();
    // Running past the record end stops the replay, which rewinds it to the start.
    if (mReplayTime > record()->end)
        slotReplayStop();
}

void DialogData::slotReplayStop()
{
    mReplayState = Stopped;
    mTimer.stop();
    // Stop always rewinds to the record start, so the next start replays from the beginning.
    mReplayTime = record()->start;
    updateTime();
    updateControls();
}

void DialogData::slotReplaySpeed(int value)
{
    if (mRefresh)
        return;
    mReplaySpeed = value / 100.0;
    updateControls();
}

void DialogData::slotReplaySpeed(double value)
{
    if (mRefresh)
        return;
    mReplaySpeed = value;
    updateControls();
}

void DialogData::updateTime()
{
    // updateTime is for changes made here; a pick goes through picked instead, which leaves the
    // picking page out.
    mPageSet.setTime(mReplayTime);
    updateDisplay();
}

void DialogData::updateDisplay()
{
    // While set, the valueChanged and timeChanged signals raised by the slider and editor below
    // return from slotSlider and slotValue at once; otherwise slotValue would replace the replay
    // time with its whole seconds and the pages would be set again.
    mRefresh = true;
    const RecordData* data = record();
    mDateTimeLcd->display(ReplayTime::dateTimeText(data->date, mReplayTime));
    const QTime clock = ReplayTime::clockTime(mReplayTime);
    mTimeLcd->display(clock.toString(QStringLiteral("hh:mm:ss.zzz")));
    mTimeEdit->setTime(clock);
    mPositionSlider->setValue(ReplayTime::sliderPosition(mReplayTime, data->start, data->end));
    mRefresh = false;
}

void DialogData::slotSlider(int value)
{
    if (mRefresh)
        return;
    const RecordData* data = record();
    // The slider position becomes a time within the record span, and all pages and read-outs
    // follow.
    mReplayTime = ReplayTime::sliderTime(value, data->start, data->end);
    updateTime();
}

void DialogData::slotValue(const QTime& time)
{
    if (mRefresh)
        return;
    // Whole seconds of the edited clock; no record offset, no bounds.
    mReplayTime = QTime(0, 0).secsTo(time);
    updateTime();
}

void DialogData::picked(PageId picker, double t)
{
    mReplayTime = t;
    // The picking page already shows t, so only the others are set; the read-outs are written
    // directly because updateTime would reach the picker too.
    mPageSet.setTime(mReplayTime, picker);
    updateDisplay();
}

void DialogData::slotCursor(float time, double /*value*/)
{
    // The float cursor time is widened to double; the cursor value is not used.
    picked(PageId::Graph, time);
}

void DialogData::slotTableTime(double t)
{
    picked(PageId::Table, t);
}

void DialogData::slotLimitTime(double t)
{
    picked(PageId::Limit, t);
}

void DialogData::slotWarningTime(double t)
{
    picked(PageId::Warning, t);
}

void DialogData::updateRecord()
{
    RecordData* data = record();
    // A new record always starts at its own start time.
    mReplayTime = data->start;
    updateDisplay();
    // The limit and warning-lamp pages refill the record's limit and
    // warning lists here.
    mPageSet.updateRecord(data);
    // The time is set after the record so the pages show the start of the record they just took.
    mPageSet.setTime(mReplayTime);
}

void DialogData::updateProfile()
{
    mPageSet.updateProfile();
    // The profile pages are set to the unchanged replay time again after the update.
    mPageSet.setTime(mReplayTime);
}

void DialogData::loadProfile()
{
    // Only the pages of the profile-load order take part; each gets the record and the current
    // time after reloading.
    mPageSet.loadProfile(record(), mReplayTime);
}

void DialogData::setQarnMode(int /*mode*/)
{
}

void DialogData::slotMapType(int type)
{
    if (type == 0) {
        // Giving the map side zero hides it without changing the orientation.
        mSplitter->setSizes({100, 0});
        return;
    }
    if (type != 1 && type != 2)
        return;
    mSplitter->setOrientation(type == 1 ? Qt::Horizontal : Qt::Vertical);
    const QList<int> sizes = mSplitter->sizes();
    // A map hidden by type 0 has size zero; the space is then split evenly, so sizes 400 and 0
    // become 200 and 200.
    if (sizes.contains(0)) {
        int sum = 0;
        for (int size : sizes)
            sum += size;
        mSplitter->setSizes({sum / 2, sum / 2});
    }
}

} // namespace QARN
