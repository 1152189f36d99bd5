// Automatic and real-time send, and the button that empties the send area.
#include "transfer/AutomaticSend.h"

#include "platform/IntervalTimer.h"
#include "platform/MsgBox.h"
#include "transfer/StatusCounters.h"
#include "platform/TextBoxChanges.h"
#include "platform/TextBoxText.h"
#include "codec/AppError.h"
#include "codec/WholeNumber.h"
#include "transfer/Connection.h"
#include "transfer/EncodingMenu.h"
#include "transfer/ManualSend.h"
#include "transfer/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

AutomaticSend::AutomaticSend(const Controls &controls, Connection &connection, const EncodingMenu &encoding,
                             ManualSend &manualSend, StatusCounters &counters, QObject *parent)
    : QObject(parent), m_ui(controls), m_connection(connection), m_encoding(encoding), m_manualSend(manualSend),
      m_counters(counters), m_sendChanges(new TextBoxChanges(m_ui.TxtSend, this))
{
    // toggled, not clicked: the program's own unticking must run the same handler.
    connect(m_ui.Check1, &QCheckBox::toggled, this, &AutomaticSend::Check1_Click);
    connect(m_ui.CheckInterval, &QCheckBox::toggled, this, &AutomaticSend::CheckInterval_Click);
    connect(m_ui.Timer3, &IntervalTimer::Timer, this, &AutomaticSend::Timer3_Timer);
    connect(m_ui.TxtSend, &QPlainTextEdit::textChanged, this, &AutomaticSend::TxtSend_Change);
    connect(m_ui.CmdClearS, &QPushButton::clicked, this, &AutomaticSend::CmdClearS_Click);
}

void AutomaticSend::Check1_Click()
{
    m_ui.CmdSend->setEnabled(!m_ui.Check1->isChecked());
}

void AutomaticSend::CheckInterval_Click()
{
    guardRoutine([&] {
        if (!m_ui.CheckInterval->isChecked()) {
            m_ui.Timer3->setEnabled(false);
            return;
        }
        int ms = 0;
        if (!parseInterval(m_ui.TxtInterval->text(), ms)) {
            // Nothing is changed but the box, which goes back to unticked (and this
            // handler, run again by that, keeps the timer off).
            msgBox(MsgBadInterval);
            m_ui.CheckInterval->setChecked(false);
            return;
        }
        m_ui.Timer3->setInterval(ms);
        m_refusalTold = false; // a new run
        m_ui.Timer3->setEnabled(true);
    });
}

void AutomaticSend::Timer3_Timer()
{
    // Each step is guarded on its own: a failing step is skipped and the next one runs.
    if (!m_connection.linkReady()) {
        resumeNext([&] { msgBox(MsgNotConnected); });
        // Unticking runs the box's handler, which stops the timer.
        resumeNext([&] { m_ui.CheckInterval->setChecked(false); });
        return;
    }
    bool sent = false;
    qint32 n = 0;
    std::optional<QString> refusal;
    resumeNext([&] {
        try {
            n = m_manualSend.sendArea();
            sent = true;
        } catch (const SendRefused &e) {
            refusal = e.Description;
        }
    });
    m_counters.addSent(sent ? n : 0);
    // A refusal is told once per run: the ticks go on (also while the message is open), and
    // the user need not close the same message at every one.
    if (refusal && !m_refusalTold) {
        m_refusalTold = true;
        resumeNext([&] { msgBox(MsgSendRefused(*refusal)); });
    }
}

void AutomaticSend::TxtSend_Change()
{
    // Every change is followed, whether or not real-time send is on, so that the next
    // real-time send knows exactly what has been added since the last one. Only the range
    // the change touched is looked at; should the followed text ever disagree with the
    // area in length, the whole text is taken again.
    resumeNext([&] {
        const qsizetype caret = textBoxCaret(m_ui.TxtSend);
        if (const auto change = m_sendChanges->take())
            m_realtimeState.follow(change->pos, change->removed, change->added, caret);
        if (m_realtimeState.size() != textBoxLength(m_ui.TxtSend))
            m_realtimeState.follow(textBoxRawText(m_ui.TxtSend), caret);
    });
    if (!m_ui.Check1->isChecked())
        return;

    if (!m_connection.linkReady()) {
        resumeNext([&] { msgBox(MsgNotConnectedRealtime); });
        return;
    }

    qint32 now = 0;
    if (!resumeNext([&] { now = textBoxCount(m_ui.TxtSend, m_encoding.encodeMode()); }))
        return; // too long to count: no delta, nothing done
    const qint32 delta = now - m_lastSendLen;
    if (delta == 0)
        return;
    QString payload = m_realtimeState.pending();
    // A shrinking area (deletion, cut, clearing) sends nothing and leaves the total; so
    // does a growth with nothing new in it (the encoding mode changed meanwhile). Text
    // added but not yet sent stays pending for the next growing step.
    if (delta < 0 || payload.isEmpty()) {
        m_lastSendLen = now;
        return;
    }
    // From here on the area counts as sent, so a change made while a message box of this
    // step is open is measured against it.
    m_realtimeState.markSent();
    m_lastSendLen = now;

    // The total grows by what this payload itself counts; a payload that the hex
    // conversion refuses, or that the socket does not take, adds nothing.
    bool sent = false;
    qint32 n = 0;
    resumeNext([&] {
        n = m_manualSend.winsockSendPayload(payload);
        sent = true;
    });
    m_counters.addSent(sent ? n : 0);
    resumeNext([&] {
        QTextCursor c = m_ui.TxtSend->textCursor();
        c.movePosition(QTextCursor::End);
        m_ui.TxtSend->setTextCursor(c);
    });
}

void AutomaticSend::CmdClearS_Click()
{
    // Emptying is a change like any other and runs the real-time step.
    resumeNext([&] { m_ui.TxtSend->setPlainText(QString()); });
}
