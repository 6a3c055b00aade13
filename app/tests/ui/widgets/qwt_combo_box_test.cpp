/*
 * Tests the combo box's data items: items added with a text, an optional icon and a text code
 * stored in the user role; setData selecting an item by its code without emitting anything; and a
 * user pick emitting the three signalActivated overloads in a fixed order. SignalLog turns each
 * overload into a tagged text line, unitBox builds a two-item box with the codes "0" and "1", and
 * pickNext makes a pick with the Down key. Several tests run a table of cases through one loop and
 * stream the case's text into each expectation, so a failure names its case.
 */
#include "QwtComboBox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the three signals in the order they arrive.
class SignalLog : public QObject
{
public:
    // signalActivated has three signatures, so each connection picks one through QOverload; each
    // lambda writes its own prefix, so the log shows both which overloads fired and in what order.
    explicit SignalLog(QARN::QwtComboBox& box)
    {
        connect(&box, QOverload<int, int>::of(&QARN::QwtComboBox::signalActivated), this,
                [this](int id, int value) { entries << QString("id %1 value %2").arg(id).arg(value); });
        connect(&box, QOverload<int>::of(&QARN::QwtComboBox::signalActivated), this,
                [this](int value) { entries << QString("value %1").arg(value); });
        connect(&box, QOverload<const QString&>::of(&QARN::QwtComboBox::signalActivated), this,
                [this](const QString& value) { entries << QString("text '%1'").arg(value); });
    }
    QStringList entries;
};

// One item is added without and one with an icon, so both addDataItem overloads are in use; the id
// given to the constructor comes back as the first argument of the two-int signal.
std::unique_ptr<QARN::QwtComboBox> unitBox(int id = 0)
{
    auto box = std::make_unique<QARN::QwtComboBox>(nullptr, id);
    box->addDataItem("Metric", "0");
    box->addDataItem(QIcon(), "Imperial", "1");
    return box;
}

// A pick by the user: the arrow keys change the item and report activated().
void pickNext(QComboBox& box)
{
    // The lambdas in SignalLog are direct connections in the same thread, so their log entries
    // already exist when keyClick returns; from index 0 the pick lands on index 1.
    QTest::keyClick(&box, Qt::Key_Down);
}

} // namespace

TEST(QwtComboBox, AddsItemsWithTextIconAndData)
{
    QARN::QwtComboBox box(nullptr, 0);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    box.addDataItem("Deutsch", "de");
    box.addDataItem(QIcon(red), "English", "us");
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "Deutsch");
    EXPECT_EQ(box.itemData(0).toString(), "de");
    EXPECT_TRUE(box.itemIcon(0).isNull());
    EXPECT_EQ(box.itemText(1), "English");
    EXPECT_EQ(box.itemData(1, Qt::UserRole).toString(), "us");
    EXPECT_FALSE(box.itemIcon(1).isNull());
}

TEST(QwtComboBox, SelectsByDataWithoutSignalling)
{
    auto box = unitBox();
    SignalLog log(*box);
    // The spy watches the base class's activated(int) as well, so the check below covers
    // QComboBox's own signal besides the box's three.
    QSignalSpy activated(box.get(), QOverload<int>::of(&QComboBox::activated));

    struct Step
    {
        std::function<void()> select;
        int expectedIndex;
        const char* what;
    };
    // The steps run in order on one box, so each expected index follows from the one before:
    // setData(2) right after index 1 gives -1, which shows that a miss clears the selection and
    // does not keep the old item.
    const Step steps[] = {
        {[&] { box->setData(1); }, 1, "number 1 matches the code \"1\""},
        {[&] { box->setData(2); }, -1, "no match leaves nothing selected"},
        {[&] { box->setData(QString("0")); }, 0, "text \"0\""},
        {[&] { box->setData(QString("Imperial")); }, -1, "the text is not the data"},
        {[&] { box->setData(QString("1")); }, 1, "text \"1\""},
        {[&] { box->setData(QString(" 1")); }, -1, "no trimming"},
        {[&] { box->setCurrentIndex(0); }, 0, "the base class's own selection"},
    };
    for (const Step& step : steps) {
        step.select();
        EXPECT_EQ(box->currentIndex(), step.expectedIndex) << step.what;
    }
    // Joining the entries into the failure message shows which signals fired, if any did.
    EXPECT_TRUE(log.entries.isEmpty()) << log.entries.join(", ").toStdString();
    EXPECT_EQ(activated.count(), 0);
}

TEST(QwtComboBox, MatchesTextDataCaseSensitively)
{
    QARN::QwtComboBox box(nullptr, 0);
    box.addDataItem("Variant A", "V2");
    box.addDataItem("Variant B", "v2");
    // The two codes differ only in case: "v2" picks index 1 and "V2" picks index 0, so the text
    // match is exact.
    box.setData(QString("v2"));
    EXPECT_EQ(box.currentIndex(), 1);
    box.setData(QString("V2"));
    EXPECT_EQ(box.currentIndex(), 0);
    box.setData(0);
    EXPECT_EQ(box.currentIndex(), -1) << "a code that is no number matches no number";
}

TEST(QwtComboBox, UserPickEmitsNumberThenNumberThenText)
{
    auto box = unitBox(7);
    SignalLog log(*box);
    // A selection made in code emits nothing, as the test before shows, so the log holds only the
    // pick's three entries: id 7 from unitBox(7), the number 1 from the code "1", and the text
    // '1'.
    box->setCurrentIndex(0);
    pickNext(*box);
    ASSERT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(log.entries, QStringList({"id 7 value 1", "value 1", "text '1'"}));
}

TEST(QwtComboBox, PicksOfOtherItemsReportTheirOwnData)
{
    struct Case
    {
        const char* what;
        std::function<void(QARN::QwtComboBox&)> addSecond;
        QStringList expected;
    };
    // The first item always has the code "0" and the pick lands on the second item. A text code
    // "us" reports the number 0 and the text 'us'; a base item without data reports 0 and ''; a
    // base item with the number 10 reports 10 and ''.
    const Case cases[] = {
        {"a text code", [](QARN::QwtComboBox& b) { b.addDataItem("English", "us"); },
         {"id 0 value 0", "value 0", "text 'us'"}},
        {"an item of the base class without data", [](QARN::QwtComboBox& b) { b.addItem("plain"); },
         {"id 0 value 0", "value 0", "text ''"}},
        {"an item of the base class with a number", [](QARN::QwtComboBox& b) { b.addItem("ten", 10); },
         {"id 0 value 10", "value 10", "text ''"}},
    };
    for (const Case& c : cases) {
        QARN::QwtComboBox box(nullptr, 0);
        box.addDataItem("first", "0");
        c.addSecond(box);
        SignalLog log(box);
        pickNext(box);
        EXPECT_EQ(log.entries, c.expected) << c.what;
    }
}

// An item's code goes with the item: after the box was emptied or items
// removed, no item reports the code of one that stood at its place before.
TEST(QwtComboBox, NoItemEmitsTheCodeOfAnItemThatWasRemoved)
{
    struct Case
    {
        const char* what;
        std::function<void(QARN::QwtComboBox&)> change;
        int picked;
        QString expected;
    };
    // Each case starts from the codes a, b and c, changes the items, then moves down onto index
    // `picked`; only the text entry is checked. Removing item 0 leaves old B and old C, so index 1
    // is old C and reports "c"; inserting "front" at 0 pushes old A to index 1, which reports "a".
    const Case cases[] = {
        {"cleared, then a base item at an old index",
         [](QARN::QwtComboBox& b) { b.clear(); b.addDataItem("new A", "x"); b.addItem("base item"); }, 1, ""},
        {"cleared through the base class",
         [](QARN::QwtComboBox& b) { static_cast<QComboBox&>(b).clear(); b.addItem("one"); b.addItem("two"); }, 1, ""},
        {"the first item removed", [](QARN::QwtComboBox& b) { b.removeItem(0); }, 1, "c"},
        {"a base item inserted in front", [](QARN::QwtComboBox& b) { b.insertItem(0, "front"); }, 1, "a"},
    };
    for (const Case& c : cases) {
        QARN::QwtComboBox box(nullptr, 0);
        box.addDataItem("old A", "a");
        box.addDataItem("old B", "b");
        box.addDataItem("old C", "c");
        c.change(box);
        // The log is created only after this selection, so it holds nothing but the pick's three
        // signals.
        box.setCurrentIndex(c.picked - 1);
        SignalLog log(box);
        pickNext(box);
        ASSERT_EQ(box.currentIndex(), c.picked) << c.what;
        ASSERT_EQ(log.entries.size(), 3) << c.what;
        EXPECT_EQ(log.entries.at(2), QString("text '%1'").arg(c.expected)) << c.what;
    }
}
