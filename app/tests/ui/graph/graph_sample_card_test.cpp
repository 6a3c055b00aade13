// The graph page on the generated sample card decoded through the sample
// profile: what a new user sees after opening the card and ticking a few
// parameters, and the gestures that follow.
#include "DialogDataGraph.h"
#include "Profile.h"
#include "RecordFile.h"
#include "TestPaths.h"
#include "WidgetGraphBase.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace QARN;

namespace {

class GraphOnSampleCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString base = QString::fromStdString(testpaths::binaryDir()) + "/sample";
        QFile manifest(base + "/manifest.json");
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly)) << "build the sample_card target first";
        const QJsonObject root = QJsonDocument::fromJson(manifest.readAll()).object();
        const QJsonObject cycle = root["cycles"].toArray().at(0).toObject();
        for (const QJsonValue f : cycle["files"].toArray()) {
            RecordFile file;
            file.readRecordInfo(base + "/card/" + f.toObject()["name"].toString());
            file.readRecordData(record);
        }
        ASSERT_FALSE(record.ids.empty());
        // The loader's start and end: the first and last record.
        double first = HUGE_VAL;
        double last = -HUGE_VAL;
        for (const auto& id : record.ids)
            for (const RecordEntry& e : id.second.entries) {
                first = std::min(first, e.time);
                last = std::max(last, e.time);
            }
        record.start = first;
        record.end = last;

        Profile& profile = Profile::instance();
        ASSERT_TRUE(profile.loadProfile(base + "/Profile.xml"));
        profile.setCurrentVariant(QStringLiteral("V2"));
        ASSERT_FALSE(profile.data().devices.empty());
        profile.resetCoordinates();

        // Tick the first parameters that the cycle holds, in profile order.
        for (auto& device : profile.data().devices)
            for (auto& p : device.second.parameters) {
                p.second.selected = false;
                const auto it = record.ids.find(static_cast<std::uint32_t>(p.second.canId));
                if (selected.size() < 4 && it != record.ids.end() && it->second.entries.size() > 10) {
                    p.second.selected = true;
                    selected.push_back(p.second);
                }
            }
        ASSERT_EQ(selected.size(), 4u);

        page.resize(1000, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.updateRecord(&record);
        page.updateProfile();
        graph()->grabFramebuffer();  // lays the plot out at its width
        graph()->recalcFrameBuffer();
    }

    WidgetGraphBase* graph() { return page.graph(); }

    RecordData record;
    std::vector<ProfileParameter> selected;
    DialogDataGraph page;
};

TEST_F(GraphOnSampleCard, TickedParametersAreCurvesOfTheDecodedValues)
{
    Profile& profile = Profile::instance();
    const double middle = (record.start + record.end) / 2;
    for (unsigned int k = 0; k < selected.size(); ++k) {
        const WidgetGraphBase::ParStruct* slot = graph()->model().slot(k);
        SCOPED_TRACE(selected[k].name.toStdString());
        EXPECT_TRUE(slot->active);
        EXPECT_EQ(slot->name, selected[k].name.toStdString());
        EXPECT_FALSE(slot->frames.empty());
        EXPECT_LE(slot->frames.size(), static_cast<std::size_t>(graph()->model().plotWidth + 2));

        // The graph's value at mid-record is the last decoded record at or
        // before it.
        const auto& entries = record.ids[static_cast<std::uint32_t>(selected[k].canId)].entries;
        auto after = std::find_if(entries.begin(), entries.end(), [&](const RecordEntry& e) { return e.time > middle; });
        ASSERT_NE(after, entries.end());
        ASSERT_NE(after, entries.begin());
        double shown = 0;
        ASSERT_TRUE(graph()->getValue(k, middle, shown));
        EXPECT_DOUBLE_EQ(shown, profile.getDouble(*(after - 1), selected[k], true));
    }
    EXPECT_FALSE(graph()->model().slot(4)->active);
    // The whole record in view, with its margins.
    const double span = record.end - record.start;
    EXPECT_NEAR(graph()->xMin(), record.start - 0.1 * span, 0.01);
    EXPECT_NEAR(graph()->xMax(), record.end + 0.1 * span, 0.01);

    // Every band shows its curve: pixels of the slot colours in the plot.
    const QImage image = graph()->grabFramebuffer();
    auto count = [&](int r, int g, int b) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 90; x < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                n += std::abs(qRed(p) - r) < 30 && std::abs(qGreen(p) - g) < 30 && std::abs(qBlue(p) - b) < 30;
            }
        return n;
    };
    EXPECT_GT(count(255, 0, 0), 100);
    EXPECT_GT(count(0, 178, 0), 100);
    EXPECT_GT(count(0, 0, 178), 100);
}

TEST_F(GraphOnSampleCard, ZoomPanAndCursorGestures)
{
    QSignalSpy picks(&page, &DialogDataGraph::signalCursor);
    const auto& m = graph()->model();
    const int midX = static_cast<int>(m.plotX + m.plotWidth / 2);
    const double before = graph()->xMax() - graph()->xMin();

    // Wheel forward zooms about the pointer.
    QMouseEvent hover(QEvent::MouseMove, QPointF(midX, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &hover);
    const double pointer = m.hoverTime;
    QWheelEvent wheel(QPointF(midX, 100), QPointF(midX, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(graph(), &wheel);
    EXPECT_NEAR(graph()->xMax() - graph()->xMin(), 0.9 * before, 1e-6 * before);
    EXPECT_NEAR(pointer - graph()->xMin(), 0.9 * (pointer - (record.start - 0.1 * (record.end - record.start))), 0.01);

    // A right drag pans the content with the pointer.
    const double startMin = graph()->xMin();
    const double perPixel = (graph()->xMax() - graph()->xMin()) / m.plotWidth;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(midX, 100), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(midX - 200, 100), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(midX - 200, 100), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &release);
    EXPECT_NEAR(graph()->xMin(), startMin + 200 * perPixel, perPixel);

    // A middle click picks a time that the data window hands to the others.
    QMouseEvent pick(QEvent::MouseButtonPress, QPointF(midX, 200), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &pick);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_NEAR(picks.at(0).at(0).toFloat(), graph()->xMin() + (midX - m.plotX) * perPixel, 2 * perPixel + 0.01);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(midX, 200), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &up);

    // With a short window at the start, the replay time at the record's end
    // is brought into view a tenth from the right edge.
    graph()->setXmin(static_cast<float>(record.start));
    graph()->setXmax(static_cast<float>(record.start + (record.end - record.start) / 10));
    page.setTime(record.end);
    const double span = graph()->xMax() - graph()->xMin();
    EXPECT_NEAR(graph()->xMax() - record.end, 0.1 * span, 0.01 * span);
    EXPECT_DOUBLE_EQ(graph()->model().cursorTime, record.end);
}

} // namespace
