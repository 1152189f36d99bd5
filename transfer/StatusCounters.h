#pragma once
// The status counters: the received and sent totals, the panels that show them, and the
// status bar's handlers (panel 1 shown whole, panel 4 resetting the totals and springing
// back by Timer1).
#include <QObject>
#include <QtGlobal>

class IntervalTimer;
class StatusBar;

class StatusCounters : public QObject {
    Q_OBJECT
public:
    StatusCounters(StatusBar *statusBar1, IntervalTimer *timer1, QObject *parent = nullptr);

    qint32 recvTotal() const { return m_recvTotal; }
    qint32 sendTotal() const { return m_sendTotal; }

    // Adds n to the received total. Past the 32-bit range the total keeps its value and
    // AppError(Overflow) is thrown. Panel 2 follows with refreshRecvPanel.
    void addReceived(qint64 n);
    // Adds n to the sent total, then rewrites panel 3, each step on its own: a total that
    // cannot grow keeps its value and the panel is rewritten all the same. Returns whether
    // the total took n.
    bool addSent(qint64 n);
    // Takes back off the sent total bytes that were counted but never left (a link ended
    // before they reached the system), then rewrites panel 3. The total never goes below
    // zero: what was counted before the last reset is no longer in it.
    void takeBackSent(qint64 n);
    // Both totals back to zero, the panels as they are.
    void clear();

    void refreshRecvPanel();
    void refreshSendPanel();

    void StatusBar1_PanelClick(int index);
    void Timer1_Timer();

private:
    StatusBar *m_statusBar1;
    IntervalTimer *m_timer1;
    qint32 m_recvTotal = 0;
    qint32 m_sendTotal = 0;
};
