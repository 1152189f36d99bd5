/*
 * Keeps the running byte totals and shows them on the status bar. A received count changes only
 * the number until refreshRecvPanel is called, while a sent count redraws its panel at once. Sent
 * bytes are also tracked by send number in the account, which decides how much a cut link takes
 * back; a click on panel 4 zeroes both totals and restarts that account.
 */
#include "transfer/StatusCounters.h"

#include "platform/IntervalTimer.h"
#include "platform/MsgBox.h"
#include "platform/StatusBar.h"
#include "transfer/Totals.h"
#include "codec/AppError.h"

StatusCounters::StatusCounters(StatusBar *statusBar1, IntervalTimer *timer1, QObject *parent)
    : QObject(parent), m_statusBar1(statusBar1), m_timer1(timer1)
{
    connect(m_statusBar1, &StatusBar::panelClick, this, &StatusCounters::StatusBar1_PanelClick);
    connect(m_timer1, &IntervalTimer::Timer, this, &StatusCounters::Timer1_Timer);
}

void StatusCounters::addReceived(qint64 n) { addToTotal(m_recvTotal, n); }

bool StatusCounters::addSent(qint64 n)
{
    const bool counted = resumeNext([&] { addToTotal(m_sendTotal, n); });
    // Runs even when the total refused n, so the account still learns the send's number.
    noteLastSend();
    refreshSendPanel();
    return counted;
}

void StatusCounters::followSendNumbers(std::function<quint64()> lastSendId) { m_lastSendId = std::move(lastSendId); }

void StatusCounters::noteLastSend()
{
    // Calling an empty std::function would throw, so nothing is noted here until followSendNumbers
    // has supplied one.
    if (m_lastSendId)
        m_account.noteTaken(m_lastSendId());
}

void StatusCounters::noteFileTaken(quint64 id) { m_account.noteTaken(id); }

void StatusCounters::fileCounted(quint64 id, qint64 bytes) { m_account.noteFileCounted(id, bytes); }

void StatusCounters::takeBackSent(const SendCut &cut)
{
    // With a total of 100 and n of 150, the bound below gives 100 and the total ends at 0.
    const qint64 n = m_account.takeBack(cut);
    // Never below zero, whatever was counted meanwhile.
    if (n > 0)
        m_sendTotal -= qint32(qBound<qint64>(0, n, qMax<qint64>(0, m_sendTotal)));
    refreshSendPanel();
}

void StatusCounters::clear()
{
    m_recvTotal = 0;
    m_sendTotal = 0;
}

void StatusCounters::refreshRecvPanel() { m_statusBar1->setPanelText(2, recvPanelText(m_recvTotal)); }
void StatusCounters::refreshSendPanel() { m_statusBar1->setPanelText(3, sendPanelText(m_sendTotal)); }

void StatusCounters::StatusBar1_PanelClick(int index)
{
    guardRoutine([&] {
        if (index == 1)
            msgBox(m_statusBar1->panelText(1));
        if (index == 4) {
            m_recvTotal = 0;
            m_sendTotal = 0;
            // What was counted until now is no longer the total's to take back.
            noteLastSend();
            // The new account starts one past the highest number noted: after send 7 it starts at
            // 8. Without the noting first, send 7 could pass for a new one.
            m_account.restart();
            m_statusBar1->setPanelText(2, recvPanelText(0));
            m_statusBar1->setPanelText(3, sendPanelText(0));
            m_statusBar1->panel(4)->setBevel(StatusPanel::Inset);
            m_timer1->setEnabled(true);
        }
    });
}

void StatusCounters::Timer1_Timer()
{
    m_statusBar1->panel(4)->setBevel(StatusPanel::Raised);
    // Stops after one tick; the next reset click starts it again.
    m_timer1->setEnabled(false);
}
