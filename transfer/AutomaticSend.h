#pragma once
// Automatic and real-time send, and the button that empties the send area. The send area
// is sent whole at every tick of Timer3 while the automatic send is ticked; with real-time
// send on, each change of the area sends what it added. This class owns the length last
// sent (LastSendLen) and the real-time state.
#include "codec/RealtimeText.h"

#include <QObject>
#include <QtGlobal>

class Connection;
class EncodingMenu;
class IntervalTimer;
class ManualSend;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StatusCounters;
class TextBoxChanges;

class AutomaticSend : public QObject {
    Q_OBJECT
public:
    // The controls automatic and real-time send handle, read or write.
    struct Controls {
        QCheckBox *Check1;
        QCheckBox *CheckInterval;
        QLineEdit *TxtInterval;
        QPlainTextEdit *TxtSend;
        QPushButton *CmdSend;
        QPushButton *CmdClearS;
        IntervalTimer *Timer3;
    };
    AutomaticSend(const Controls &controls, Connection &connection, const EncodingMenu &encoding, ManualSend &manualSend,
                  StatusCounters &counters, QObject *parent = nullptr);

    // The byte count of the send area at the last real-time step.
    qint32 lastSendLen() const { return m_lastSendLen; }

    void Check1_Click();
    void CheckInterval_Click();
    void Timer3_Timer();
    void TxtSend_Change();
    void CmdClearS_Click();

private:
    Controls m_ui;
    Connection &m_connection;
    const EncodingMenu &m_encoding;
    ManualSend &m_manualSend;
    StatusCounters &m_counters;
    qint32 m_lastSendLen = 0;
    // The send area as the real-time send follows it, with what it has already sent, and
    // what changed in the area since it was last followed.
    RealtimeText m_realtimeState;
    TextBoxChanges *m_sendChanges;
    // The automatic send has told of a refused send in this run (it tells once per run).
    bool m_refusalTold = false;
};
