/*
 * A card browser with two tabs, power cycles and raw record files, each showing a read-only
 * card-name line above a tree. reloadCardInfo rebuilds both trees from CardContainer::instance()
 * and puts a day header before an entry whose day differs from the entry before it. A selection is
 * not acted on at once: the select slots store it and restart a 500 ms single-shot timer, and only
 * the timeout emits signalLoadRecord or signalLoadCycle, so a quick run of selection changes sends
 * one request. Once a cycle itself has been requested, its flights are added as its children.
 */
#include "DialogCard.h"

#include "CardContainer.h"
#include "CardTexts.h"
#include "EmbeddedImages.h"
#include "ImageHandler.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace QARN {

namespace {

// This delay applies to both trees; since each change restarts the timer, only a selection that
// stays for this long is sent.
constexpr int kSelectDelayMs = 500;
constexpr int kIdRole = Qt::UserRole;        // cycle number or file path
// Files and cycles carry -1 here. Day headers and fact lines set neither role, so their id data is
// empty.
constexpr int kFlightRole = Qt::UserRole + 1; // flight index, -1 for none

QTreeWidget* makeTree(QAbstractItemView::SelectionMode mode)
{
    auto* tree = new QTreeWidget();
    tree->setColumnCount(1);
    QFont headerFont = tree->header()->font();
    headerFont.setPixelSize(8);
    tree->header()->setFont(headerFont);
    tree->setHeaderHidden(true);
    tree->setSelectionMode(mode);
    // The decoration lets file items open onto their fact lines and cycle items onto their
    // flights.
    tree->setRootIsDecorated(true);
    return tree;
}

} // namespace

DialogCard::DialogCard(QWidget* parent) : QWidget(parent)
{
    mTabs = new QTabWidget(this);
    mTabs->setIconSize(QSize(16, 16));
    // The tab titles are not translated.
    mTabs->addTab(buildPage(mCycleName, mCycleTree, QAbstractItemView::SingleSelection),
                  ImageHandler::getIcon(iconPowerCycle), QStringLiteral("Cycles"));
    mTabs->addTab(buildPage(mFileName, mFileTree, QAbstractItemView::ExtendedSelection),
                  ImageHandler::getIcon(iconRawData), QStringLiteral("Raw Data"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(mTabs);

    mFileTimer.setSingleShot(true);
    mCycleTimer.setSingleShot(true);
    connect(&mFileTimer, SIGNAL(timeout()), this, SLOT(slotTimeout()));
    connect(&mCycleTimer, SIGNAL(timeout()), this, SLOT(slotTimeoutLoadCycle()));
    connect(mFileTree, SIGNAL(itemSelectionChanged()), this, SLOT(slotSelect()));
    connect(mCycleTree, SIGNAL(itemSelectionChanged()), this, SLOT(slotSelectCycle()));
}

// name and tree are references to member pointers, so one builder fills both the cycle pair and
// the file pair. The page has no parent until addTab takes it.
QWidget* DialogCard::buildPage(QLineEdit*& name, QTreeWidget*& tree, QAbstractItemView::SelectionMode mode)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(3, 3, 3, 3);
    name = new QLineEdit();
    name->setReadOnly(true);
    tree = makeTree(mode);
    layout->addWidget(name);
    layout->addWidget(tree);
    return page;
}

// lastDay carries the previous entry's day through one rebuild. Headers appear only where the day
// changes, so a day that comes back later in key order gets a second header. It starts invalid, so
// leading entries with an invalid date get no "Unknown Date" header.
void DialogCard::placeDayHeader(QTreeWidget* tree, QDate& lastDay, const QDateTime& date)
{
    const QDate itemDay = date.date();
    if (itemDay == lastDay)
        return;
    lastDay = itemDay;

    auto* header = new QTreeWidgetItem(tree);
    header->setText(0, itemDay.isValid() ? CardTexts::day(itemDay) : tr("Unknown Date"));
    QFont bold = font();
    bold.setWeight(75);
    bold.setPixelSize(20);
    header->setFont(0, bold);
    header->setBackground(0, QBrush(QColor(195, 171, 99)));
    header->setTextAlignment(0, Qt::AlignHCenter | Qt::AlignVCenter);
    // With only ItemIsEnabled the header cannot be selected, so it never reaches the select slots.
    header->setFlags(Qt::ItemIsEnabled);
}

void DialogCard::reloadCardInfo()
{
    updateInfoRaw();
    updateInfoPowerCycles();
}

void DialogCard::updateInfoRaw()
{
    const CardContainer& card = CardContainer::instance();
    mFileName->setText(card.name());
    // std::map iterates in key order, and the day headers take entries of one day as adjacent in
    // that order.
    const std::map<QString, RecordFile> files = card.recordFiles();

    // A rebuild is no selection of the user's: clearing must not send the
    // selection of the card shown before as a request.
    const QSignalBlocker blocker(mFileTree);
    mFileTree->clear();

    const QIcon icon = ImageHandler::getIcon(iconRawData);
    QFont bold = font();
    bold.setWeight(75);

    QDate lastDay;
    for (const auto& entry : files) {
        const RecordInfo& info = entry.second.recordInfo();
        placeDayHeader(mFileTree, lastDay, info.date);

        auto* item = new QTreeWidgetItem(mFileTree);
        item->setText(0, CardTexts::fileText(info));
        item->setIcon(0, icon);
        item->setData(0, kIdRole, info.path);
        item->setData(0, kFlightRole, -1);
        item->setToolTip(0, CardTexts::fileToolTip(info));
        // Files flagged as starting a new cycle stand out in bold.
        if (info.newCycle)
            item->setFont(0, bold);

        const struct
        {
            QString label;
            QString value;
        } facts[] = {
            {tr("Date"), CardTexts::dateTime(info.date)},
            {tr("Start Time"), CardTexts::timeOfDay(info.start)},
            {tr("Stop Time"), CardTexts::timeOfDay(info.end)},
            {tr("Bus Type"), QString::number(info.busType)},
            {tr("ECU Serial Number"), QString::number(static_cast<std::int32_t>(info.ecuSerial))},
            {tr("Software Part Nr. A"), CardTexts::headerText(info.softwarePartA)},
            {tr("Software Part Nr. B"), CardTexts::headerText(info.softwarePartB)},
            {tr("ECU Type"), CardTexts::headerText(info.ecuType)},
            {tr("DEZ SW Version"), CardTexts::headerText(info.dezSwVersion)},
            {tr("Engine Serial Nr."), CardTexts::headerText(info.engineSerial)},
            {tr("Engine Type"), CardTexts::headerText(info.engineType)},
            {tr("Samples Total"), QString::number(info.recordCount)},
        };
        // Fact lines get no roles, so their path data is empty, and slotSelect skips them.
        for (const auto& fact : facts)
            new QTreeWidgetItem(item, QStringList(fact.label + QStringLiteral(": ") + fact.value));
    }
}

void DialogCard::updateInfoPowerCycles()
{
    const CardContainer& card = CardContainer::instance();
    mCycleName->setText(card.name());
    const std::map<std::uint32_t, RecordCycle> cycles = card.recordCycles();

    const QSignalBlocker blocker(mCycleTree);
    mCycleTree->clear();
    // mCycleItems points into the tree, so it is emptied together with the tree whose clear()
    // deletes those items.
    mCycleItems.clear();

    const QIcon icon = ImageHandler::getIcon(iconPowerCycle);
    QDate lastDay;
    for (const auto& [number, cycle] : cycles) {
        placeDayHeader(mCycleTree, lastDay, cycle.date);
        auto* item = new QTreeWidgetItem(mCycleTree);
        item->setText(0, CardTexts::cycleText(cycle));
        item->setIcon(0, icon);
        item->setData(0, kIdRole, static_cast<uint>(number));
        item->setData(0, kFlightRole, -1);
        // addFlights looks up a cycle's row here by its number.
        mCycleItems[number] = item;
    }
}

void DialogCard::addFlights(unsigned int cycleId)
{
    const auto found = mCycleItems.find(cycleId);
    if (found == mCycleItems.end())
        return;
    QTreeWidgetItem* cycleItem = found->second;
    // Earlier flight rows are deleted first, so loading the same cycle again does not list its
    // flights twice.
    qDeleteAll(cycleItem->takeChildren());

    const std::map<std::uint32_t, RecordCycle> cycles = CardContainer::instance().recordCycles();
    const auto cycle = cycles.find(cycleId);
    if (cycle != cycles.end()) {
        const QIcon icon = ImageHandler::getIcon(iconTakeoff);
        const std::vector<RecordFlight>& flights = cycle->second.flights;
        for (std::size_t i = 0; i < flights.size(); ++i) {
            auto* item = new QTreeWidgetItem(cycleItem);
            item->setText(0, CardTexts::flightText(flights[i], static_cast<int>(i)));
            item->setIcon(0, icon);
            item->setData(0, kIdRole, cycleId);
            item->setData(0, kFlightRole, static_cast<int>(i));
        }
    }
    cycleItem->setExpanded(true);
}

void DialogCard::slotSelect()
{
    mFileList.clear();
    for (QTreeWidgetItem* item : mFileTree->selectedItems()) {
        // Header-fact lines carry no path: loading "" would open no file
        // and leave a nameless entry in the card's file list.
        const QString path = item->data(0, kIdRole).toString();
        if (!path.isEmpty())
            mFileList.push_back(path);
    }
    mFileTimer.start(kSelectDelayMs);
}

void DialogCard::slotSelectCycle()
{
    mFileList.clear();
    for (QTreeWidgetItem* item : mCycleTree->selectedItems()) {
        // The tree allows single selection and day headers cannot be selected, so at most one
        // cycle or flight item sets the id pair. A flight item carries its cycle's number and its
        // own index.
        mCycleId = item->data(0, kIdRole).toUInt();
        mFlightId = item->data(0, kFlightRole).toInt();
    }
    mCycleTimer.start(kSelectDelayMs);
}

void DialogCard::slotTimeout()
{
    // A copy: the receiver loads while it holds the list.
    const std::list<QString> files = mFileList;
    emit signalLoadRecord(files);
}

void DialogCard::slotTimeoutLoadCycle()
{
    // Copies: the receiver may change the selection while it loads.
    const std::uint32_t cycleId = mCycleId;
    const std::int32_t flightId = mFlightId;
    emit signalLoadCycle(cycleId, flightId);
    // The cycle's flights exist once the main window has loaded it.
    if (flightId == -1)
        addFlights(cycleId);
}

} // namespace QARN
