// Automatic and real-time send, and the button that empties the send area.
#include "transfer/AutoSend.h"

#include "app/MsgBox.h"
#include "app/StatusCounters.h"
#include "app/TextBoxText.h"
#include "app/IntervalTimer.h"
#include "app/frmMain.h"
#include "codec/ModPubFun.h"
#include "codec/AppError.h"
#include "codec/WholeNumber.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <optional>

bool ParseInterval(const QString &text, int &ms)
{
    const std::optional<qint64> v = ParseWholeNumber(text, false);
    if (!v || *v > 65535)
        return false;
    ms = int(*v);
    return true;
}

TextEdit FindEdit(const QString &before, const QString &after, qsizetype caret)
{
    const qsizetype a = before.size();
    const qsizetype b = after.size();
    const qsizetype m = std::min(a, b);

    qsizetype prefix = 0;
    while (prefix < m && before[prefix] == after[prefix])
        ++prefix;
    if (prefix == a && prefix == b)
        return {a, 0, 0};
    // The longest common tail that fits beside the whole common head, and the longest
    // common tail of all.
    auto tail = [&](qsizetype cap) {
        qsizetype s = 0;
        while (s < cap && before[a - 1 - s] == after[b - 1 - s])
            ++s;
        return s;
    };
    qsizetype p = prefix;
    qsizetype s = tail(m - prefix);

    // Repeated characters make several changes equally small; typing and pasting leave
    // the caret right after the new text, so prefer the change that ends there.
    const qsizetype anchored = b - caret;
    if (caret >= 0 && caret <= b && anchored <= m && anchored <= tail(m)) {
        const qsizetype p1 = std::min(prefix, m - anchored);
        if (p1 + anchored == p + s) {
            p = p1;
            s = anchored;
        }
    }

    // Keep surrogate pairs whole: a change that would start or end inside one takes the
    // whole pair.
    if (p > 0 && after[p - 1].isHighSurrogate())
        --p;
    if (s > 0 && after[b - s].isLowSurrogate())
        --s;
    return {p, a - p - s, b - p - s};
}

void RealtimeText::follow(const QString &now, qsizetype caret)
{
    const TextEdit e = FindEdit(m_text, now, caret);
    if (e.removed == 0 && e.added == 0)
        return;
    m_sent.remove(e.pos, e.removed);
    m_sent.insert(e.pos, QByteArray(e.added, '\0'));
    m_text = now;
}

QString RealtimeText::pending() const
{
    QString out;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (!m_sent[i])
            out += m_text[i];
    }
    return out;
}

void RealtimeText::markSent() { m_sent.fill('\1'); }

void frmMain::wireAutoSend()
{
    // toggled, not clicked: the program's own unticking must run the same handler.
    connect(Check1, &QCheckBox::toggled, this, &frmMain::Check1_Click);
    connect(CheckInterval, &QCheckBox::toggled, this, &frmMain::CheckInterval_Click);
    connect(Timer3, &IntervalTimer::Timer, this, &frmMain::Timer3_Timer);
    connect(TxtSend, &QPlainTextEdit::textChanged, this, &frmMain::TxtSend_Change);
    connect(CmdClearS, &QPushButton::clicked, this, &frmMain::CmdClearS_Click);
}

void frmMain::Check1_Click()
{
    CmdSend->setEnabled(!Check1->isChecked());
}

void frmMain::CheckInterval_Click()
{
    GuardRoutine([&] {
        if (!CheckInterval->isChecked()) {
            Timer3->setEnabled(false);
            return;
        }
        int ms = 0;
        if (!ParseInterval(TxtInterval->text(), ms)) {
            // Nothing is changed but the box, which goes back to unticked (and this
            // handler, run again by that, keeps the timer off).
            MsgBox(MsgBadInterval);
            CheckInterval->setChecked(false);
            return;
        }
        Timer3->setInterval(ms);
        AutoSendRefusalTold = false; // a new run
        Timer3->setEnabled(true);
    });
}

void frmMain::Timer3_Timer()
{
    // Each step is guarded on its own: a failing step is skipped and the next one runs.
    bool ready = false;
    ResumeNext([&] { ready = m_connection->linkReady(); });
    if (!ready) {
        ResumeNext([&] { MsgBox(MsgNotConnected); });
        // Unticking runs the box's handler, which stops the timer.
        ResumeNext([&] { CheckInterval->setChecked(false); });
        return;
    }
    bool sent = false;
    qint32 n = 0;
    std::optional<QString> refusal;
    ResumeNext([&] {
        try {
            QString text = TextBoxText(TxtSend);
            n = m_manualSend->WinsockSend(text);
            sent = true;
        } catch (const SendRefused &e) {
            refusal = e.Description;
        }
    });
    m_counters->addSent(sent ? n : 0);
    // A refusal is told once per run: the ticks go on (also while the message is open), and
    // the user need not close the same message at every one.
    if (refusal && !AutoSendRefusalTold) {
        AutoSendRefusalTold = true;
        ResumeNext([&] { MsgBox(MsgSendRefused(*refusal)); });
    }
}

void frmMain::TxtSend_Change()
{
    const QString text = TextBoxText(TxtSend);
    // Every change is followed, whether or not real-time send is on, so that the next
    // real-time send knows exactly what has been added since the last one.
    ResumeNext([&] { RealtimeState.follow(text, TextBoxCaret(TxtSend)); });
    if (!Check1->isChecked())
        return;

    bool ready = false;
    ResumeNext([&] { ready = m_connection->linkReady(); });
    if (!ready) {
        ResumeNext([&] { MsgBox(MsgNotConnectedRealtime); });
        return;
    }

    qint32 now = 0;
    if (!ResumeNext([&] { now = ModPubFun::CountBytes(text, m_manualSend->encodeMode()); }))
        return; // too long to count: no delta, nothing done
    const qint32 delta = now - LastSendLen;
    if (delta == 0)
        return;
    QString payload = RealtimeState.pending();
    // A shrinking area (deletion, cut, clearing) sends nothing and leaves the total; so
    // does a growth with nothing new in it (the encoding mode changed meanwhile). Text
    // added but not yet sent stays pending for the next growing step.
    if (delta < 0 || payload.isEmpty()) {
        LastSendLen = now;
        return;
    }
    // From here on the area counts as sent, so a change made while a message box of this
    // step is open is measured against it.
    RealtimeState.markSent();
    LastSendLen = now;

    // The total grows by what this payload itself counts; a payload that the hex
    // conversion refuses, or that the socket does not take, adds nothing.
    bool sent = false;
    qint32 n = 0;
    ResumeNext([&] {
        n = m_manualSend->winsockSendPayload(payload);
        sent = true;
    });
    m_counters->addSent(sent ? n : 0);
    ResumeNext([&] {
        QTextCursor c = TxtSend->textCursor();
        c.movePosition(QTextCursor::End);
        TxtSend->setTextCursor(c);
    });
}

void frmMain::CmdClearS_Click()
{
    // Emptying is a change like any other and runs the real-time step.
    ResumeNext([&] { TxtSend->setPlainText(QString()); });
}
