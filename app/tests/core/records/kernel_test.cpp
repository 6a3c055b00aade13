#include "Kernel.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace QARN;

TEST(Kernel, ForwardsProgressOnlyToARegisteredMainWindow)
{
    Kernel& k = Kernel::instance();
    EXPECT_EQ(k.mainWindow, nullptr);
    EXPECT_EQ(k.application, nullptr);
    k.setProgress(10);  // neither set: nothing to call

    std::vector<int> seen;
    k.progressSink = [&seen](int p) { seen.push_back(p); };
    k.setProgress(20);
    EXPECT_TRUE(seen.empty());

    int window;
    k.mainWindow = reinterpret_cast<DialogMain*>(&window);
    k.setProgress(30);
    k.progressSink = nullptr;
    k.setProgress(40);
    EXPECT_EQ(seen, std::vector<int>{30});
    EXPECT_EQ(&Kernel::instance(), &k);
}

// Loads report whole percentages; 100 only once everything is done, also
// for counts that single precision cannot tell from their neighbours.
TEST(Kernel, PercentReachesOneHundredOnlyAtTheEnd)
{
    const std::int64_t big = (std::int64_t{1} << 24) + 3;
    const struct {
        std::int64_t done, total;
        int percent;
    } cases[] = {
        {0, 4, 0},         {1, 4, 25},        {3, 4, 75},        {4, 4, 100},       {2, 3, 66},
        {0, 0, 0},         {5, 0, 0},         {-1, 10, 0},       {11, 10, 100},     {big - 1, big, 99},
        {big / 2, big, 49}, {big, big, 100},  {2999999999LL, 3000000000LL, 99},  {1, 3000000000LL, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kernel::percent(c.done, c.total), c.percent) << c.done << " / " << c.total;
}

// A restart leaves the event loop first; the program's own executable is
// started with its arguments, unchanged, only when asked after the loop
// (when the old instance has saved and gone). Nothing is started here: the
// starter is replaced.
TEST(Kernel, RestartLeavesTheLoopThenStartsTheProgramsOwnExecutable)
{
    char program[] = "./some/link/QARN";
    char s[] = "-s";
    char style[] = "style.css";
    char* argv[] = {program, s, style, nullptr};
    int argc = 3;
    QCoreApplication app(argc, argv);
    Kernel& k = Kernel::instance();
    std::vector<std::pair<QString, QStringList>> started;
    bool works = true;
    k.startDetached = [&](const QString& p, const QStringList& a) {
        started.emplace_back(p, a);
        return works;
    };

    EXPECT_FALSE(k.startRequestedRestart());  // nothing asked
    QTimer::singleShot(0, [&k] { k.restart(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(app.exec(), 0);  // the restart left the loop
    EXPECT_TRUE(k.restartRequested());
    EXPECT_TRUE(started.empty());  // not while the loop ran

    EXPECT_TRUE(k.startRequestedRestart());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, QCoreApplication::applicationFilePath());
    EXPECT_EQ(started[0].second, (QStringList{"-s", "style.css"}));
    EXPECT_FALSE(k.restartRequested());
    EXPECT_FALSE(k.startRequestedRestart());  // once per request
    EXPECT_EQ(started.size(), 1u);

    // A start that fails is reported.
    works = false;
    k.restart();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(k.startRequestedRestart());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Kernel::restart could not start <" + QCoreApplication::applicationFilePath().toStdString() + ">\n");
}

// With the hook set, a restart neither leaves a loop nor starts anything.
TEST(Kernel, RestartHookReplacesTheRestart)
{
    int argc = 1;
    char program[] = "QARN";
    char* argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    Kernel& k = Kernel::instance();
    int hooked = 0;
    k.restartHook = [&hooked] { ++hooked; };
    k.startDetached = [](const QString&, const QStringList&) {
        ADD_FAILURE() << "nothing may start";
        return false;
    };
    k.restart();
    EXPECT_EQ(hooked, 1);
    EXPECT_FALSE(k.restartRequested());
    // The loop was not told to quit: it runs until told.
    QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(app.exec(), 3);
}
