#pragma once
// A timer with the desktop platform's semantics: Interval in milliseconds (0..65535),
// Enabled, and a Timer() signal on the UI thread. An interval of 0 never fires, even
// while enabled. Ticks follow absolute deadlines, so short intervals keep their rate
// (a 1 ms timer ticks about 1000 times a second) instead of drifting by the rounding of
// each wait. A tick that falls due while the previous tick's handler is still running
// (inside a message box, say) is skipped rather than nested. Setting Interval, or
// enabling a disabled timer, starts the countdown afresh; enabling an enabled timer
// changes nothing. The handler may disable or delete its timer.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject *parent = nullptr);

    int Interval() const { return m_interval; }
    // Throws AppError for a value outside 0..65535.
    void setInterval(qint64 ms);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);

Q_SIGNALS:
    void Timer();

private:
    void arm();
    void scheduleWake();
    void onWake();

    QTimer m_wake;
    QElapsedTimer m_clock;
    qint64 m_deadlineNs = 0;
    int m_interval = 0;
    bool m_enabled = false;
    bool m_inTick = false;
};
