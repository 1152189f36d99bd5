// Tick rate and CPU cost of the program's timer at short intervals, next to a plain QTimer.
#include "Bench.h"

#include "platform/IntervalTimer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    // The user and system time of the whole process, its threads included, so work a timer does
    // off the main thread is counted too.
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

constexpr int RunMs = 2000;

// Runs the event loop for about two seconds while `start` drives a tick counter.
template <class Start>
void measure(const char *label, int intervalMs, Start start)
{
    // Declared here and captured by reference in the tick handler, so halt() has to stop the timer
    // before this function returns.
    long ticks = 0;
    QEventLoop loop;
    QTimer stop;
    stop.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 %, which is 100 ms of a 2000 ms run.
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    auto halt = start(ticks);
    stop.start(RunMs);
    loop.exec();
    halt();
    // The rate uses the time measured, not RunMs, so a late stop doesn't distort it: 1900 ticks in
    // 2.000 s give 950.0/s.
    const double secs = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    std::printf("  %-10s %5d ms: %8.1f ticks/s (ideal %6.1f), %ld ticks in %.3f s, CPU %.3f s (%.1f%%)\n",
                label, intervalMs, ticks / secs, 1000.0 / intervalMs, ticks, secs, cpu, 100.0 * cpu / secs);
}

void runIntervalTimer(int intervalMs)
{
    // Outlives the measure() call because the returned halt closure refers to it.
    IntervalTimer t;
    measure("IntervalTimer", intervalMs, [&](long &ticks) {
        QObject::connect(&t, &IntervalTimer::Timer, &t, [&ticks] { ++ticks; });
        t.setInterval(intervalMs);
        t.setEnabled(true);
        return [&t] { t.setEnabled(false); };
    });
}

void runQTimer(int intervalMs)
{
    QTimer t;
    measure("QTimer", intervalMs, [&](long &ticks) {
        QObject::connect(&t, &QTimer::timeout, &t, [&ticks] { ++ticks; });
        t.start(intervalMs);
        return [&t] { t.stop(); };
    });
}

void run()
{
    runIntervalTimer(1);
    runIntervalTimer(10);
    runQTimer(1);
}

BenchRegistrar reg("timer", run);

}
