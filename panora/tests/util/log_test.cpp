/*
 * Checks that logMsg prints a formatted message to standard output when the current level lets it
 * through, and also appends it to an in-memory copy that getLogMsg hands out and then empties.
 * Each test captures stdout with gtest and compares it with what takeLog drains from the copy, so
 * every test leaves the copy empty for the next one. The level set by setLogLevel carries over
 * into later calls, so the order of the cases matters. The remaining tests cover the
 * 1023-character cut, the 16383-character cap on the copy, reads into small or missing buffers,
 * and concurrent logging.
 */
#include "util/log.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The most characters the in-memory copy keeps, as the cap test below shows.
constexpr int kLogLimit = 16383;

// The default size of 16483 leaves room for a full copy plus its terminator, so a single read
// always drains everything.
std::string takeLog(int size = kLogLimit + 100)
{
    std::vector<char> buffer(static_cast<size_t>(size), 'x');
    EXPECT_EQ(getLogMsg(buffer.data(), size), 0);
    return std::string(buffer.data());
}

// Logs a message of exactly `length` characters.
void logLength(int level, int length, char fill = 'm')
{
    // Passing the text through "%s" keeps the fill characters from ever being read as format
    // directives.
    const std::string text(static_cast<size_t>(length), fill);
    logMsg(level, "%s", text.c_str());
}

} // namespace

TEST(Log, PrintsAndKeepsWhatItsLevelLetThrough)
{
    struct Case {
        // The three flags say which of the three messages below must appear, both printed and
        // kept.
        int setLevel; // -1: the initial level
        bool error, warning, info;
    };
    // The initial level shows only errors, 2 adds warnings, 3 adds info and 0 silences everything;
    // the last case leaves the level at 0.
    const Case cases[] = {
        {-1, true, false, false},
        {2, true, true, false},
        {3, true, true, true},
        {0, false, false, false},
    };
    for (const Case& c : cases) {
        if (c.setLevel >= 0)
            setLogLevel(c.setLevel);
        testing::internal::CaptureStdout();
        logMsg(PX_LOG_ERROR, "error %d\n", 1);
        logMsg(PX_LOG_WARNING, "warning %s\n", "two");
        // There is no trailing newline here, which shows that messages are printed and kept
        // exactly as formatted, with nothing added.
        logMsg(PX_LOG_INFO, "info %.1f", 3.5);
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string expected = std::string(c.error ? "error 1\n" : "") + (c.warning ? "warning two\n" : "")
            + (c.info ? "info 3.5" : "");
        EXPECT_EQ(printed, expected) << "level " << c.setLevel;
        // The kept copy is expected to match the printed text, so the level filter decides both.
        EXPECT_EQ(takeLog(), expected) << "level " << c.setLevel;
    }
}

TEST(Log, DriverLogFunctionLogsAtInfoLevel)
{
    testing::internal::CaptureStdout();
    // The level is still 0 from the previous test, so nothing prints, yet the call still returns
    // 0.
    EXPECT_EQ(logMsgData("driver %d\n", 7), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    setLogLevel(3);
    testing::internal::CaptureStdout();
    logMsgData("driver %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "driver 7\n");
    EXPECT_EQ(takeLog(), "driver 7\n");
}

TEST(Log, CutsMessagesAt1023Characters)
{
    testing::internal::CaptureStdout();
    logLength(PX_LOG_ERROR, 3000);
    // A 3000-character message is cut to 1023 characters on standard output and in the copy alike.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(1023, 'm'));
    EXPECT_EQ(takeLog(), std::string(1023, 'm'));
}

TEST(Log, KeepsAtMost16383CharactersButPrintsEverything)
{
    testing::internal::CaptureStdout();
    // Sixteen messages of 1000 characters, each with its own letter, make 16000 characters; adding
    // 380 gives 16380, which leaves 3 free before the limit.
    for (int i = 0; i < 16; ++i)
        logLength(PX_LOG_ERROR, 1000, static_cast<char>('a' + i));
    logLength(PX_LOG_ERROR, 380, 'q'); // 16,380 now
    logLength(PX_LOG_ERROR, 10, 'r');  // would pass the limit: printed only
    logLength(PX_LOG_ERROR, 3, 's');   // fits exactly
    logLength(PX_LOG_ERROR, 1, 't');   // full
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.size(), 16000u + 380 + 10 + 3 + 1);

    const std::string kept = takeLog();
    ASSERT_EQ(kept.size(), static_cast<size_t>(kLogLimit));
    // The 'r' message is missing entirely rather than cut to 3 characters, so a message that does
    // not fit is skipped whole and a later, shorter one can still fill the gap.
    EXPECT_EQ(kept.substr(0, 16380), printed.substr(0, 16380));
    EXPECT_EQ(kept.substr(16380), "sss");

    // Emptied by the read, the log copies again.
    EXPECT_EQ(takeLog(), "");
    logMsg(PX_LOG_ERROR, "again\n");
    EXPECT_EQ(takeLog(), "again\n");
}

TEST(Log, ReadingIntoASmallBufferStillEmptiesTheLog)
{
    logMsg(PX_LOG_ERROR, "0123456789abcdef");
    char small[10];
    // A 10-byte buffer receives 9 characters plus the terminator; the rest of the copy is thrown
    // away, not kept for the next read.
    EXPECT_EQ(getLogMsg(small, sizeof small), 0);
    EXPECT_STREQ(small, "012345678");
    EXPECT_EQ(takeLog(), "");

    // Without a buffer nothing is handed out, so nothing is dropped either.
    logMsg(PX_LOG_ERROR, "kept");
    // A null buffer or a size of 0 returns 0 and leaves the copy untouched; none[0] staying 'x'
    // shows that not even a terminator is written.
    EXPECT_EQ(getLogMsg(nullptr, 100), 0);
    char none[1] = {'x'};
    EXPECT_EQ(getLogMsg(none, 0), 0);
    EXPECT_EQ(none[0], 'x');
    EXPECT_EQ(takeLog(), "kept");
}

// The data thread logs while the drawing thread does: every message arrives
// whole and exactly once, in the log and on standard output.
TEST(Log, ThreadsLoggingAtOnceLoseAndMixNothing)
{
    constexpr int kThreads = 4;
    // Each line has the form "A00012\n"; 14000 characters stay under 16383, so the cap drops
    // nothing.
    constexpr int kMessages = 500; // 4 x 500 x 7 characters: fits the log
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i)
                logMsg(PX_LOG_ERROR, "%c%05d\n", 'A' + t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string kept = takeLog();
    // For the copy to equal stdout, each message must be printed and appended as one step, in the
    // same order.
    EXPECT_EQ(kept, printed) << "the copy keeps the printed order";

    std::set<std::string> lines;
    std::istringstream in(kept);
    for (std::string line; std::getline(in, line);) {
        // A length other than 6 would mean two messages got mixed within a line.
        ASSERT_EQ(line.size(), 6u) << line;
        lines.insert(line);
    }
    // Every letter and index pair is unique, so 2000 distinct lines mean nothing was lost or
    // duplicated.
    EXPECT_EQ(lines.size(), static_cast<size_t>(kThreads * kMessages));
}
