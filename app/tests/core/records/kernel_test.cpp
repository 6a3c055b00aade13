#include "Kernel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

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

// The program is started again with its own arguments, unchanged.
TEST(Kernel, RestartStartsTheSameProgramWithTheSameArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray out = dir.filePath("args").toLocal8Bit();
    QByteArray script = "printf '%s\\n' \"$@\" > " + out;
    char program[] = "/bin/sh";
    char c[] = "-c";
    char zero[] = "sh";
    char s[] = "-s";
    char style[] = "style.css";
    char* argv[] = {program, c, script.data(), zero, s, style, nullptr};
    int argc = 6;
    QCoreApplication app(argc, argv);

    Kernel::instance().restart();

    QElapsedTimer timer;
    timer.start();
    QFile file(QString::fromLocal8Bit(out));
    while (!(file.exists() && file.size() > 0) && timer.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("-s\nstyle.css\n"));
}
