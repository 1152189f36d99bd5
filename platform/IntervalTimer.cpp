#include "platform/IntervalTimer.h"

#include "codec/AppError.h"

#include <QPointer>

namespace {
constexpr qint64 NsPerMs = 1000000;
// A tick more than this far behind its deadline (after a long stall) restarts the
// schedule from now instead of firing a burst of catch-up ticks.
constexpr qint64 ResyncLagNs = 50 * NsPerMs;
}

IntervalTimer::IntervalTimer(QObject *parent)
    : QObject(parent), m_wake(this)
{
    m_wake.setObjectName(QStringLiteral("IntervalTimerWake"));
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &IntervalTimer::onWake);
    m_clock.start();
}

void IntervalTimer::setInterval(qint64 ms)
{
    if (ms < 0 || ms > 65535)
        throw AppError(AppErr::InvalidPropertyValue);
    m_interval = int(ms);
    arm();
}

void IntervalTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    arm();
}

// Starts the countdown afresh from now, or stops it while the timer cannot fire.
void IntervalTimer::arm()
{
    if (!m_enabled || m_interval == 0) {
        m_wake.stop();
        return;
    }
    m_deadlineNs = m_clock.nsecsElapsed() + m_interval * NsPerMs;
    scheduleWake();
}

// Arms the single-shot wake for the time left to the deadline, rounded up to whole
// milliseconds so that it never wakes early; a deadline already passed wakes on the next
// pass of the event loop.
void IntervalTimer::scheduleWake()
{
    const qint64 leftNs = m_deadlineNs - m_clock.nsecsElapsed();
    const qint64 ms = leftNs <= 0 ? 0 : (leftNs + NsPerMs - 1) / NsPerMs;
    m_wake.start(int(ms));
}

void IntervalTimer::onWake()
{
    if (!m_enabled || m_interval == 0)
        return;
    const qint64 now = m_clock.nsecsElapsed();
    if (now < m_deadlineNs) {
        scheduleWake();
        return;
    }
    // The deadline has passed: move to the next one before the handler runs, so that the
    // handler may change Interval or Enabled (which re-arms) and the schedule stays whole.
    if (now - m_deadlineNs > ResyncLagNs)
        m_deadlineNs = now + m_interval * NsPerMs;
    else
        m_deadlineNs += m_interval * NsPerMs;
    scheduleWake();

    // A tick due while the previous handler still runs (in a nested event loop) is dropped.
    if (m_inTick)
        return;
    m_inTick = true;
    QPointer<IntervalTimer> alive(this);
    Q_EMIT Timer();
    if (alive)
        m_inTick = false;
}
