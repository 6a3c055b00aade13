#include "Misc/Mutex.h"
#include "Misc/Sleep.h"
#include "Misc/Timer.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ZOLT::Misc;

namespace {

double secondsOf(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The wall clock read directly, as an oracle for the timer's figures.
double wallSeconds()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec + now.tv_usec * 1e-6;
}

double timedSleep(unsigned int ms)
{
    const auto start = std::chrono::steady_clock::now();
    sleepMs(ms);
    return secondsOf(std::chrono::steady_clock::now() - start);
}

// Prints of a timer destroyed at the end of body, and the milliseconds shown.
template <typename Body>
std::string timerOutput(const std::string& name, Body body, double* ms)
{
    testing::internal::CaptureStdout();
    {
        Timer timer(name);
        body();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Expected: name, " : ", a number and nothing else, " ms\n".
    *ms = -1.0;
    const std::string head = name + " : ", tail = " ms\n";
    if (out.size() > head.size() + tail.size() && out.compare(0, head.size(), head) == 0 &&
        out.compare(out.size() - tail.size(), tail.size(), tail) == 0) {
        const std::string number = out.substr(head.size(), out.size() - head.size() - tail.size());
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (*end == '\0')
            *ms = value;
    }
    return out;
}

} // namespace

TEST(Timer, ReportsNameAndElapsedMilliseconds)
{
    double ms = -1.0;
    // The figure printed lies within what the wall clock saw around the
    // timer's scope: milliseconds, not seconds or microseconds.
    const double outerStart = wallSeconds();
    const std::string quick = timerOutput("calcIndex", [] { sleepMs(5); }, &ms);
    const double outerMs = (wallSeconds() - outerStart) * 1000.0;
    EXPECT_GE(ms, 4.9) << quick;
    EXPECT_LE(ms, outerMs + 0.01) << "a scope of 5 ms is reported in milliseconds: " << quick;

    const std::string slow = timerOutput("load step", [] { sleepMs(50); }, &ms);
    EXPECT_GE(ms, 49.0) << slow;
}

TEST(Timer, ElapsedPrintedWithSixSignificantDigits)
{
    double ms = -1.0;
    const std::string out = timerOutput("t", [] { sleepMs(20); }, &ms);
    ASSERT_GE(ms, 19.0) << out;
    // Default stream formatting: at most six significant digits, no padding.
    const std::string number = out.substr(4, out.size() - 4 - 4);
    std::string digits;
    for (char c : number)
        if (c >= '0' && c <= '9')
            digits += c;
    while (!digits.empty() && digits.front() == '0')
        digits.erase(digits.begin());
    EXPECT_LE(digits.size(), 6u) << out;
}

TEST(Timer, GetTimeIsTheWallClockInSeconds)
{
    timeval before, after;
    gettimeofday(&before, nullptr);
    const double now = Timer::getTime();
    gettimeofday(&after, nullptr);
    EXPECT_GE(now, before.tv_sec + before.tv_usec * 1e-6);
    EXPECT_LE(now, after.tv_sec + after.tv_usec * 1e-6);
    EXPECT_LE(Timer::getTime() - now, 60.0);
    EXPECT_GE(Timer::getTime(), now);
}

TEST(Mutex, InitAgainKeepsTheLockedState)
{
    Mutex mutex;
    mutex.lock();
    mutex.init(); // must not re-initialise a mutex in use
    EXPECT_EQ(pthread_mutex_trylock(mutex.rawMutex()), EBUSY);
    mutex.unlock();
    ASSERT_EQ(pthread_mutex_trylock(mutex.rawMutex()), 0);
    mutex.unlock();
}

TEST(Mutex, SerialisesThreads)
{
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                mutex.lock();
                const long seen = counter;
                std::this_thread::yield();
                counter = seen + 1;
                mutex.unlock();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 4 * 20000);
}

TEST(Mutex, RawMutexWorksWithConditionVariables)
{
    Mutex mutex;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    bool ready = false;
    std::thread producer([&] {
        mutex.lock();
        ready = true;
        pthread_cond_signal(&cond);
        mutex.unlock();
    });
    mutex.lock();
    while (!ready)
        pthread_cond_wait(&cond, mutex.rawMutex());
    mutex.unlock();
    producer.join();
    pthread_cond_destroy(&cond);
    EXPECT_TRUE(ready);
}

// Only lower bounds: a loaded machine may always sleep longer.
TEST(SleepMs, SleepsAtLeastTheRequestedTime)
{
    const struct {
        unsigned int ms;
    } cases[] = {{0}, {1}, {250}, {999}, {1000}, {1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_GE(timedSleep(c.ms), c.ms * 0.99e-3);
    }
}

TEST(SleepMs, CountsPastThe32BitNanosecondProductDoNotWrap)
{
    // 4296 ms is more than 2^32 ns.
    EXPECT_GE(timedSleep(4296), 4.25);
}

namespace {
std::atomic<int> g_signals{0};
void countSignal(int) { ++g_signals; }
} // namespace

// A caught signal ends the sleep: the caller, not sleepMs, decides whether
// to sleep on. Signals go on arriving until the sleeper is back, so one
// sent before it fell asleep does not matter.
TEST(SleepMs, ReturnsEarlyWhenASignalIsCaught)
{
    struct sigaction action = {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: nanosleep returns EINTR
    struct sigaction previous;
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    const pthread_t sleeper = pthread_self();
    std::atomic<bool> awake{false};
    std::thread interrupter([sleeper, &awake] {
        while (!awake) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!awake)
                pthread_kill(sleeper, SIGUSR1);
        }
    });
    const double slept = timedSleep(20000);
    awake = true;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_GE(g_signals.load(), 1);
    EXPECT_LT(slept, 10.0);
}
