/*
 * Builds the data window's graph page: a row of command buttons above a WidgetGraphES, plus a
 * setup dialog that edits mGraphData in place. Pressing a button stores its id in mCommand. The 50
 * ms zoom timer keeps shrinking or widening the window while Zoom In or Zoom Out is held.
 * Releasing the button runs the one-shot commands and clears mCommand. updateProfile gives the
 * profile's selected parameters slots 0, 1, 2… in visiting order, and updateRecord refills those
 * slots from the record in the same order, so slot k names and holds the same parameter. setTime
 * moves the cursor and pans the window along, and every change from the setup dialog comes back
 * through slotGraphSetup.
 */
#include "DialogDataGraph.h"

#include "DialogGraphSetup.h"
#include "EmbeddedImages.h"
#include "FileSystem/ReplaceFile.h"
#include "GraphIcons.h"
#include "ImageHandler.h"
#include "Profile.h"
#include "RecordData.h"
#include "WidgetGraphES.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <memory>

namespace QARN {

namespace {

// Each value is a button id in mButtons and the index of its entry in createToolBar's specs, so
// the two lists must stay in the same order.
enum Command {
    ZoomIn = 0,
    ZoomOut = 1,
    ZoomWhole = 2,
    ZoomMarker = 3,
    ClearAll = 4,
    AutoMode = 5,
    SplitMode = 6,
    SingleMode = 7,
    Reset = 8,
    Setup = 9,
    Snapshot = 10,
};

// The unique_ptr takes the pixmap the handler returns and frees it once the icon has its copy; a
// null pixmap gives an empty icon.
QIcon embeddedIcon(const void* record)
{
    const std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record));
    return pixmap ? QIcon(*pixmap) : QIcon();
}

// Parses a colour name from GraphData and hands its channels to the setter as 0..1 floats, e.g.
// "#ff6666" gives 1.0, 0.4, 0.4.
void applyColor(WidgetGraphBase* graph, void (WidgetGraphBase::*setter)(float, float, float), const QString& name)
{
    const QColor c(name);
    (graph->*setter)(static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()));
}

// Visits the selected parameters of the profile in its order.
template <typename Visit>
void forSelected(Visit visit)
{
    for (auto& device : Profile::instance().data().devices)
        for (auto& entry : device.second.parameters)
            if (entry.second.selected)
                visit(entry.second);
}

} // namespace

DialogDataGraph::DialogDataGraph(QWidget* parent)
    : QWidget(parent)
{
    // The dialog holds a reference to mGraphData, so its edits land directly in this page's
    // record. The connection is made after the dialog's constructor has run, so the changes it
    // emits while filling its controls reach no slot.
    mSetup = new DialogGraphSetup(this, mGraphData);
    connect(mSetup, &DialogGraphSetup::signalChanged, this, &DialogDataGraph::slotGraphSetup);

    connect(&mZoomTimer, &QTimer::timeout, this, &DialogDataGraph::slotTimeout);
    // Ticks all the time; slotTimeout returns at once unless a zoom button is held.
    mZoomTimer.start(50);

    QWidget* toolBar = createToolBar();

    // The widget on the SDK's batches: a repaint of an unchanged frame
    // copies its layer, a tenth of the fixed-function widget's redraw.
    mGraph = new WidgetGraphES(this);
    // Lifts the widget's limit of six slots to this page's thirty.
    mGraph->setMaxParameters(kSlots);
    mGraph->setDisplayMode(DisplaySplit);
    mGraph->setGraphMode(GraphManual);
    connect(mGraph, &WidgetGraphBase::signalManMode, this, &DialogDataGraph::slotManMode);
    connect(mGraph, &WidgetGraphBase::signalCursor, this, &DialogDataGraph::signalCursor);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar, 0, 0);
    layout->addWidget(mGraph, 1, 0);
    // Row 0 holds the tool bar and row 1 the graph.
    layout->setRowStretch(1, 1);  // the graph takes the height, not the tool bar

    // The split and single buttons show the mode the graph starts in.
    updateControls();
}

DialogDataGraph::~DialogDataGraph() = default;

QWidget* DialogDataGraph::createToolBar()
{
    struct ButtonSpec {
        const char* tip;
        QIcon icon;
        bool checkable;
        bool shown;
    };
    // The texts are only marked here and translated by tr() in the loop. Buttons with shown false
    // are still made and grouped, so commandButton works for every id.
    const ButtonSpec specs[] = {
        {QT_TR_NOOP("Zoom In"), embeddedIcon(iconZoomIn32), false, true},
        {QT_TR_NOOP("Zoom Out"), embeddedIcon(iconZoomOut32), false, true},
        {QT_TR_NOOP("Zoom 1:1"), embeddedIcon(iconZoom1_32), false, true},
        {QT_TR_NOOP("Zoom Marker"), embeddedIcon(iconZoomArea32), false, true},
        {QT_TR_NOOP("Clear All"), QIcon(QPixmap(GraphIcons::fail)), false, false},
        {QT_TR_NOOP("Automatic Mode"), QIcon(), true, false},
        {QT_TR_NOOP("Split Mode"), QIcon(QPixmap(GraphIcons::graphSplit)), true, true},
        {QT_TR_NOOP("Single Graph Mode"), QIcon(QPixmap(GraphIcons::graphSingle)), true, true},
        {QT_TR_NOOP("Reset all to default"), QIcon(QPixmap(GraphIcons::undo)), false, false},
        {QT_TR_NOOP("Setup"), QIcon(QPixmap(GraphIcons::configure2)), false, false},
        {QT_TR_NOOP("Snapshot"), QIcon(QPixmap(GraphIcons::frame_image)), false, false},
    };

    auto* bar = new QWidget(this);
    auto* box = new QHBoxLayout(bar);
    box->setSpacing(0);
    box->setContentsMargins(1, 1, 1, 1);
    mButtons = new QButtonGroup(this);
    // The buttons do not exclude each other in the group; updateControls keeps Split and Single as
    // a pair, and the Auto button toggles on its own.
    mButtons->setExclusive(false);
    for (int id = 0; id < static_cast<int>(sizeof specs / sizeof specs[0]); ++id) {
        const ButtonSpec& spec = specs[id];
        auto* button = new QToolButton(bar);
        button->setFixedSize(32, 32);
        button->setIconSize(QSize(32, 32));
        button->setToolTip(tr(spec.tip));
        button->setCheckable(spec.checkable);
        // Auto is the only button with text instead of an icon.
        if (id == AutoMode)
            button->setText(QStringLiteral("Auto"));
        else
            button->setIcon(spec.icon);
        button->setVisible(spec.shown);
        mButtons->addButton(button, id);
        box->addWidget(button);
        // Gaps after Zoom Marker, Automatic, Single and Setup split the row into groups.
        if (id == 3 || id == 5 || id == 7 || id == 9)
            box->addSpacing(5);
    }
    box->addStretch();
    // Press and release are handled apart so that a zoom button acts for as long as it is held.
    connect(mButtons, &QButtonGroup::idPressed, this, &DialogDataGraph::slotCommandPress);
    connect(mButtons, &QButtonGroup::idReleased, this, &DialogDataGraph::slotCommandRelease);
    return bar;
}

QAbstractButton* DialogDataGraph::commandButton(int id) const
{
    return mButtons->button(id);
}

void DialogDataGraph::updateProfile()
{
    // With no devices, every slot is switched off; the record is still reapplied, which clears the
    // graph.
    if (Profile::instance().data().devices.empty()) {
        for (unsigned int k = 0; k < kSlots; ++k)
            mGraph->setActive(k, false);
        updateRecord(mRecord);
        return;
    }
    unsigned int k = 0;
    // Example: with three parameters selected, slots 0–2 get names and units and slots 3–29 are
    // switched off below.
    forSelected([&](ProfileParameter& parameter) {
        mGraph->setActive(k, true);
        mGraph->setParameterName(k, parameter.name.toUtf8().toStdString(),
                                 parameter.currentUnit.toUtf8().toStdString());
        ++k;
    });
    for (; k < kSlots; ++k)
        mGraph->setActive(k, false);
    updateRecord(mRecord);
}

// Needs mRecord to be set. Example: a record from 10 to 110 s gives a span of 100 and a margin of
// 10, so the window runs from 0 to 120.
void DialogDataGraph::showWholeRecord()
{
    // Single precision, as the window edges are.
    const float span = static_cast<float>(mRecord->end - mRecord->start);
    const float margin = span * 0.1f;
    mGraph->setXmin(static_cast<float>(mRecord->start - margin));
    mGraph->setXmax(static_cast<float>(mRecord->end + margin));
}

void DialogDataGraph::updateRecord(RecordData* record)
{
    mRecord = record;
    // Old samples are dropped first, so a null record leaves an empty graph.
    mGraph->clear();
    if (!mRecord)
        return;
    int k = 0;
    // k runs in the same order as in updateProfile, so each parameter's samples go to the slot
    // that carries its name.
    forSelected([&](ProfileParameter& parameter) { fillIndex(k++, parameter); });
    showWholeRecord();
    // Rebuilds once after all samples are in, then puts the cursor at the record's start.
    mGraph->recalcFrameBuffer();
    mGraph->setCursorPosition(mRecord->start);
}

void DialogDataGraph::fillIndex(int slot, ProfileParameter& parameter)
{
    if (!mRecord)
        return;
    // Looked up without adding: a parameter the record lacks leaves no empty
    // list behind, as with the scans of the other pages.
    const auto list = mRecord->ids.find(static_cast<uint32_t>(parameter.canId));
    if (list == mRecord->ids.end())
        return;
    Profile& profile = Profile::instance();
    // setTime before each putValue stamps the sample with its entry's time; entries whose value
    // comes back as NaN add no point.
    for (const RecordEntry& entry : list->second.entries) {
        const double value = profile.getDouble(entry, parameter, true);
        if (std::isnan(value))
            continue;
        mGraph->setTime(entry.time);
        mGraph->putValue(static_cast<unsigned int>(slot), value, false);
    }
}

// The window keeps its width and only shifts.
void DialogDataGraph::setTime(double t)
{
    mGraph->setCursorPosition(t);

    // Keep the replay time at least a tenth of the span inside either edge.
    const float x0 = static_cast<float>(mGraph->xMin());
    float x1 = static_cast<float>(mGraph->xMax());
    const float range = x1 - x0;
    // Example: window 0..100, so the margin is 10. t = 5 moves it to -5..95; t = 95 moves it to
    // 5..105.
    const float margin = range * 0.1f;
    if (t < x0 + margin) {
        mGraph->setXmin(static_cast<float>(t - margin));
        mGraph->setXmax(static_cast<float>(t - margin + range));
    }
    // Read again because the first shift may already have moved the right edge.
    x1 = static_cast<float>(mGraph->xMax());
    if (t > x1 - margin) {
        mGraph->setXmin(static_cast<float>(t + margin - range));
        mGraph->setXmax(static_cast<float>(t + margin));
    }
}

// Each 50 ms tick while held, e.g. a 60 s span becomes 58.2 when zooming in or 61.86 when zooming
// out. Zooming in never yields more than 5000 s, and zooming out never less than 1 s.
void DialogDataGraph::slotTimeout()
{
    const float span = static_cast<float>(mGraph->xMax() - mGraph->xMin());
    float range = 0.f;
    if (mCommand == ZoomIn) {
        range = span * 0.97f;
        if (range > 5000.f)
            range = 5000.f;
    } else if (mCommand == ZoomOut) {
        range = std::max(1.0f, span / 0.97f);
    } else {
        return;
    }
    mGraph->setXrange(range);
    // Stored as well, so a later slotGraphSetup reapplies the zoomed span instead of the old one.
    mGraphData.timeRange = range;
}

void DialogDataGraph::slotCommandPress(int id)
{
    // Only ZoomIn and ZoomOut act on the held command, through the timer.
    mCommand = id;
}

void DialogDataGraph::slotCommandRelease(int id)
{
    switch (id) {
    case ZoomWhole:
        if (mRecord) {
            showWholeRecord();
            mGraphData.timeRange = static_cast<float>(mRecord->end - mRecord->start);
        }
        break;
    case ZoomMarker:
        mGraph->zoomToMarker();
        break;
    case ClearAll:
        mGraph->clear();
        break;
    case AutoMode:
        // The graph mode follows the checked state of the Auto button.
        mGraphData.graphMode = commandButton(AutoMode)->isChecked() ? GraphAuto : GraphManual;
        mGraph->setGraphMode(static_cast<eGraphMode>(mGraphData.graphMode));
        updateControls();
        break;
    case SplitMode:
        mGraph->setDisplayMode(DisplaySplit);
        mGraphData.displayMode = DisplaySplit;
        updateControls();
        break;
    case SingleMode:
        mGraph->setDisplayMode(DisplaySingle);
        mGraphData.displayMode = DisplaySingle;
        updateControls();
        break;
    case Reset:
        // Back to split display and the 60 s span that GraphData starts with; the Split and Single
        // checks are not refreshed here.
        mGraph->setDisplayMode(DisplaySplit);
        mGraph->setXrange(60.f);
        mGraphData.displayMode = DisplaySplit;
        mGraphData.timeRange = 60.0;
        break;
    case Setup:
        mSetup->show();
        break;
    case Snapshot:
        saveSnapshot();
        break;
    default:
        break;
    }
    // Ends any held zoom, whichever button was released.
    mCommand = kNoCommand;
}

void DialogDataGraph::updateControls()
{
    // Taken from the graph widget rather than from mGraphData, so the checks show what the graph
    // really does.
    const bool split = mGraph->displayMode() != DisplaySingle;
    commandButton(SplitMode)->setChecked(split);
    commandButton(SingleMode)->setChecked(!split);
}

void DialogDataGraph::slotManMode()
{
    // Refreshes the Split and Single checks when the graph reports manual mode.
    updateControls();
}

// Applies every field, not just the one that changed, so the widget always matches the whole
// record.
void DialogDataGraph::slotGraphSetup()
{
    const GraphData& d = mGraphData;
    mGraph->setXrange(static_cast<float>(d.timeRange));
    mGraph->setDisplayMode(static_cast<eDisplayMode>(d.displayMode));
    mGraph->setGraphMode(static_cast<eGraphMode>(d.graphMode));
    mGraph->setCursorMode(static_cast<eCursorMode>(d.cursorMode));
    applyColor(mGraph, &WidgetGraphBase::setBackColor, d.backColor);
    mGraph->activateGrid(d.gridOn);
    applyColor(mGraph, &WidgetGraphBase::setGridColor, d.gridColor);
    applyColor(mGraph, &WidgetGraphBase::setLabelColor, d.labelColor);
    applyColor(mGraph, &WidgetGraphBase::setLabelBackColor, d.labelBackColor);
    mGraph->activateCursor(d.cursorOn);
    mGraph->activateLegend(d.legendOn);
    mGraph->setAutoScaleY(d.autoscaleOn);
    mGraph->setYmin(static_cast<float>(d.yMin));
    mGraph->setYmax(static_cast<float>(d.yMax));
}

void DialogDataGraph::saveSnapshot()
{
    // Captured before the file dialog opens, so the picture shows the page with its tool bar and
    // without the dialog.
    QPixmap pixmap(size());
    render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Snapshot"), QStringLiteral("./snapshot.bmp"),
                                                      tr("BMP File (*.bmp);;All Files (*.*)"));
    if (name.isEmpty())
        return;
    // The format follows the suffix. The picture is made in memory first and
    // then written whole or not at all, so a full disk or a FIFO at the name
    // cannot leave a cut picture over an old one nor block. No message box,
    // but a lost snapshot leaves a line behind.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Example: "shot.PNG" gives the format "png".
    const QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    const bool encoded = buffer.open(QIODevice::WriteOnly) && pixmap.save(&buffer, format.constData());
    if (!encoded
        || ZOLT::FileSystem::replaceRegularFile(QFile::encodeName(name).toStdString(), bytes.constData(),
                                               static_cast<std::size_t>(bytes.size()))
            != ZOLT::FileSystem::FileReplace::Replaced)
        std::printf("DialogDataGraph::saveSnapshot could not write <%s>\n", name.toUtf8().constData());
}

} // namespace QARN
