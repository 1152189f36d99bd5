#pragma once
// The status counters: the received and sent totals, the panels that show them, and the
// status bar's handlers (panel 1 shown whole, panel 4 resetting the totals and springing
// back by Timer1).
#include "transfer/SentAccount.h"

#include <QObject>
#include <QtGlobal>

#include <functional>

class IntervalTimer;
class StatusBar;
struct SendCut;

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
    // The number of the socket's last TCP send, read after each count so that the account
    // knows which sends were taken before a reset.
    void followSendNumbers(std::function<quint64()> lastSendId);
    // A file send numbered `id` was taken; `fileCounted` follows for its bytes, which
    // `addSent` has counted.
    void noteFileTaken(quint64 id);
    void fileCounted(quint64 id, qint64 bytes);
    // Takes back off the sent total the bytes the cut says were counted but never left (a
    // link ended before they reached the system), as far as they were counted since the
    // last reset, then rewrites panel 3.
    void takeBackSent(const SendCut &cut);
    // Both totals back to zero, the panels as they are.
    void clear();

    void refreshRecvPanel();
    void refreshSendPanel();

    void StatusBar1_PanelClick(int index);
    void Timer1_Timer();

private:
    void noteLastSend();

    StatusBar *m_statusBar1;
    IntervalTimer *m_timer1;
    qint32 m_recvTotal = 0;
    qint32 m_sendTotal = 0;
    SentAccount m_account;
    std::function<quint64()> m_lastSendId;
};
