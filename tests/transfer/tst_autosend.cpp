// Automatic and real-time send on a real main window with loopback peers.
#include "support/EditScript.h"
#include "support/LoopbackLink.h"
#include "support/TestSupport.h"
#include "support/WholeTextFollower.h"

#include "platform/IpAddressEdit.h"
#include "platform/StatusBar.h"
#include "platform/IntervalTimer.h"
#include "platform/TextBoxText.h"
#include "app/frmMain.h"
#include "transfer/AutomaticSend.h"
#include "transfer/Connection.h"
#include "transfer/EncodingMenu.h"
#include "transfer/StatusCounters.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

namespace {

// Closes what arrives at the peer: everything sent before it has arrived once it has.
const QByteArray Marker("\x02#end#\x03");

QByteArray Payload(const QString &text, qint16 mode)
{
    return mode == Encoding::GB ? Encoding::toAnsi(text) : Encoding::toUtf16LE(text);
}

quint16 freeTcpPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class tst_AutoSend : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<QTcpServer> server;
    QTcpSocket *peer = nullptr; // owned by server
    QByteArray got;

    // TCP client mode, connected to a loopback peer that records what arrives.
    bool connectClient()
    {
        server = std::make_unique<QTcpServer>();
        peer = connectAsClient(*w, *server);
        return peer != nullptr;
    }

    // Everything the peer has received so far, closed by a marker sent after it.
    QByteArray received()
    {
        w->ui().Winsock1->SendData(Marker);
        waitFor([&] {
            got += peer->readAll();
            return got.endsWith(Marker);
        });
        if (!got.endsWith(Marker))
            return QByteArrayLiteral("<marker never arrived>");
        QByteArray out = got.chopped(Marker.size());
        got.clear();
        return out;
    }

    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(w->ui().TxtSend, Qt::Key_V, Qt::ControlModifier);
    }

    // Text as an input method commits it (how CJK text is typed).
    void commit(const QString &text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(w->ui().TxtSend, &e);
    }

    void putCaret(int pos)
    {
        QTextCursor c = w->ui().TxtSend->textCursor();
        c.setPosition(pos);
        w->ui().TxtSend->setTextCursor(c);
    }

    int caret() const { return w->ui().TxtSend->textCursor().position(); }

private Q_SLOTS:
    void init()
    {
        rec = std::make_unique<MsgRecorder>();
        w = std::make_unique<frmMain>();
        // Never the design default host: every test talks to loopback only.
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w->show();
        got.clear();
    }

    void cleanup()
    {
        w.reset();
        server.reset();
        peer = nullptr;
        rec.reset();
    }

    // --- Automatic send ---

    void autoSendSendsTheAreaAtEachTick()
    {
        QVERIFY(connectClient());
        w->ui().TxtSend->setPlainText(QStringLiteral("ab"));
        w->ui().TxtInterval->setText(QStringLiteral("5"));
        w->ui().CheckInterval->click();
        QVERIFY(w->ui().Timer3->Enabled());
        QCOMPARE(w->ui().Timer3->Interval(), 5);
        QVERIFY(waitFor([&] {
            got += peer->readAll();
            return got.size() >= 6;
        }));
        // An edit between two ticks goes out at the next tick.
        w->ui().TxtSend->setPlainText(QStringLiteral("中x"));
        const QByteArray cjk = Encoding::toAnsi(QStringLiteral("中x"));
        QVERIFY(waitFor([&] {
            got += peer->readAll();
            return got.count(cjk) >= 2;
        }));
        w->ui().CheckInterval->click();
        QVERIFY(!w->ui().Timer3->Enabled());
        // A run of the first area, then a run of the second: whole copies only.
        const QByteArray all = received();
        qsizetype i = 0, first = 0, second = 0;
        for (; all.mid(i, 2) == "ab"; i += 2)
            ++first;
        for (; all.mid(i, cjk.size()) == cjk; i += cjk.size())
            ++second;
        QCOMPARE(i, all.size());
        QVERIFY(first >= 3);
        QVERIFY(second >= 2);
        QCOMPARE(w->counters().sendTotal(), qint32(all.size()));
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(all.size()));
        QVERIFY(rec->messages.isEmpty());
    }

    void autoSendStopsItselfWhenTheLinkDrops()
    {
        // The window serves; the test's client connects, then leaves.
        w->ui().OptionTCPS->setChecked(true);
        const quint16 port = freeTcpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(port));
        w->ui().CmdOpenPort->click();
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        w->ui().TxtSend->setPlainText(QStringLiteral("tick"));
        w->ui().TxtInterval->setText(QStringLiteral("2"));
        w->ui().CheckInterval->click();
        QByteArray arrived;
        QVERIFY(waitFor([&] {
            arrived += client.readAll();
            return arrived.size() >= 8;
        }));
        // An orderly close that stays orderly: the client stops sending but goes on reading
        // what the ticks still send. (Closing outright with unread bytes would be a reset,
        // which the window reports as an error instead.)
        QVERIFY(stopSending(&client));
        QVERIFY(waitFor([&] {
            client.readAll();
            return !w->ui().CheckInterval->isChecked();
        }));
        QCOMPARE(rec->messages, QStringList{MsgNotConnected});
        QVERIFY(!w->ui().Timer3->Enabled());
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckListening)); // listening again
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(w->counters().sendTotal()));
        QVERIFY(w->counters().sendTotal() >= 8);
        QCOMPARE(w->counters().sendTotal() % 4, 0);
    }

    // A refused send is told once per run of ticks, not at every tick; the run goes on, and
    // the next run tells again.
    void autoSendTellsARefusalOncePerRun()
    {
        QUdpSocket target;
        QVERIFY(target.bind(QHostAddress::LocalHost, 0));
        w->ui().OptionUDP->setChecked(true);
        w->ui().ComboPortLocal->setEditText(QString::number(freeTcpPort()));
        w->ui().ComboPort->setEditText(QString::number(target.localPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(w->connection().udpOpen());
        w->ui().CheckSend->setChecked(true);
        w->ui().TxtSend->setPlainText(QStringLiteral("5A").repeated(70000));
        const QString told = QStringLiteral("数据报太大（70000字节，最大65507字节），没有发送。");
        int ticks = 0;
        connect(w->ui().Timer3, &IntervalTimer::Timer, this, [&] { ++ticks; });
        w->ui().TxtInterval->setText(QStringLiteral("2"));
        for (int run = 1; run <= 2; ++run) {
            ticks = 0;
            w->ui().CheckInterval->click();
            QVERIFY(waitFor([&] { return ticks >= 10; }));
            QCOMPARE(rec->messages, QStringList(run, told));
            QVERIFY(w->ui().Timer3->Enabled());
            w->ui().CheckInterval->click();
        }
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        QVERIFY(!target.hasPendingDatagrams());
    }

    void autoSendWithoutLink()
    {
        w->ui().TxtSend->setPlainText(QStringLiteral("x"));
        w->ui().TxtInterval->setText(QStringLiteral("1"));
        w->ui().CheckInterval->click();
        QVERIFY(waitFor([&] { return !w->ui().CheckInterval->isChecked(); }));
        QCOMPARE(rec->messages, QStringList{MsgNotConnected});
        QVERIFY(!w->ui().Timer3->Enabled());
        QCOMPARE(w->counters().sendTotal(), 0);
    }

    void badIntervalIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("not a number") << "abc";
        QTest::newRow("negative") << "-1";
        QTest::newRow("too large") << "65536";
        QTest::newRow("fraction") << "2.5";
    }

    void badIntervalIsRefused()
    {
        QFETCH(QString, text);
        // A good interval first, so that "nothing else changes" can be seen.
        w->ui().TxtInterval->setText(QStringLiteral("25"));
        w->ui().CheckInterval->click();
        w->ui().CheckInterval->click();
        QCOMPARE(w->ui().Timer3->Interval(), 25);
        rec->clear();

        w->ui().TxtInterval->setText(text);
        w->ui().CheckInterval->click();
        QCOMPARE(rec->messages, QStringList{MsgBadInterval});
        QVERIFY(!w->ui().CheckInterval->isChecked());
        QVERIFY(!w->ui().Timer3->Enabled());
        QCOMPARE(w->ui().Timer3->Interval(), 25);
        QCOMPARE(w->ui().TxtInterval->text(), text);
        QCOMPARE(w->counters().sendTotal(), 0);
    }

    void intervalZeroNeverFires()
    {
        QVERIFY(connectClient());
        w->ui().TxtSend->setPlainText(QStringLiteral("never"));
        w->ui().TxtInterval->setText(QStringLiteral("0"));
        w->ui().CheckInterval->click();
        QVERIFY(w->ui().CheckInterval->isChecked());
        QVERIFY(w->ui().Timer3->Enabled());
        QCOMPARE(w->ui().Timer3->Interval(), 0);
        QTest::qWait(100);
        QCOMPARE(received(), QByteArray());
        QCOMPARE(w->counters().sendTotal(), 0);
        QVERIFY(rec->messages.isEmpty());
        QVERIFY(w->ui().CheckInterval->isChecked());
    }

    // --- Real-time send ---

    void realtimeSwitchesTheManualButton()
    {
        // A length already sent, by real traffic; switching leaves it as it is.
        QVERIFY(connectClient());
        w->ui().Check1->click();
        QVERIFY(!w->ui().CmdSend->isEnabled());
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("abcdefg"));
        QCOMPARE(w->autoSend().lastSendLen(), 7);
        w->ui().Check1->click();
        QVERIFY(w->ui().CmdSend->isEnabled());
        QCOMPARE(w->autoSend().lastSendLen(), 7);
        w->ui().Check1->click();
        QVERIFY(!w->ui().CmdSend->isEnabled());
        QCOMPARE(w->autoSend().lastSendLen(), 7);
        QVERIFY(rec->messages.isEmpty());
    }

    void realtimeWithoutLink()
    {
        w->ui().Check1->click();
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("ab"));
        QCOMPARE(rec->messages, (QStringList{MsgNotConnectedRealtime, MsgNotConnectedRealtime}));
        QVERIFY(w->ui().Check1->isChecked());
        QCOMPARE(w->autoSend().lastSendLen(), 0);
        rec->clear();
        w->ui().CmdClearS->click();
        QCOMPARE(w->ui().TxtSend->toPlainText(), QString());
        QCOMPARE(rec->messages, QStringList{MsgNotConnectedRealtime});
        QCOMPARE(w->counters().sendTotal(), 0);
    }

    // Typed, input-method, pasted and mid-text additions each arrive once, as the text
    // added, in the current encoding.
    void realtimeSendsWhatIsAdded_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("GB") << int(Encoding::GB);
        QTest::newRow("Unicode") << int(Encoding::Unicode);
    }

    void realtimeSendsWhatIsAdded()
    {
        QFETCH(int, mode);
        if (mode == Encoding::GB)
            SKIP_UNLESS_GB_WRITES(QStringLiteral("\U0001F600"));
        QVERIFY(connectClient());
        if (mode == Encoding::Unicode)
            w->ui().Unicode->trigger();
        QCOMPARE(w->encodingMenu().encodeMode(), qint16(mode));
        w->ui().Check1->click();

        QStringList payloads;
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("ab"));
        payloads << "a" << "b";
        commit(QStringLiteral("中文"));
        payloads << QStringLiteral("中文");
        paste(QStringLiteral("x字y"));
        payloads << QStringLiteral("x字y");
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("ab中文x字y"));
        putCaret(1);
        paste(QStringLiteral("文Q"));
        payloads << QStringLiteral("文Q");
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("a文Qb中文x字y"));
        QCOMPARE(caret(), int(w->ui().TxtSend->toPlainText().size())); // moved to the end
        putCaret(0);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("Z"));
        payloads << "Z";
        QTest::keyClick(w->ui().TxtSend, Qt::Key_Return); // a line break goes out as CR LF
        payloads << QStringLiteral("\r\n");
        commit(QStringLiteral("\U0001F600"));
        payloads << QStringLiteral("\U0001F600");

        QByteArray expected;
        qint32 total = 0;
        for (const QString &p : payloads) {
            expected += Payload(p, qint16(mode));
            total += ModPubFun::CountBytes(p, qint16(mode));
        }
        QCOMPARE(received(), expected);
        QCOMPARE(w->counters().sendTotal(), total);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(total));
        QCOMPARE(w->autoSend().lastSendLen(), qint32(ModPubFun::CountBytes(textBoxText(w->ui().TxtSend), qint16(mode))));
        QVERIFY(rec->messages.isEmpty());
    }

    // The total grows by the bytes on the wire, also for characters the code page writes in
    // more bytes than the counting rule gives them.
    void realtimeCountsTheBytesOnTheWire()
    {
        SKIP_UNLESS_GB_WRITES(QStringLiteral("é한"));
        QVERIFY(connectClient());
        w->ui().Check1->click();
        commit(QStringLiteral("é"));
        commit(QStringLiteral("한"));
        const QByteArray wire = Encoding::toAnsi(QStringLiteral("é한"));
        QCOMPARE(wire.size(), 6);
        QCOMPARE(received(), wire);
        QCOMPARE(w->counters().sendTotal(), 6);
    }

    void textAddedWhileOffGoesWithTheFirstChange()
    {
        QVERIFY(connectClient());
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("ab"));
        w->ui().Check1->click();
        QCOMPARE(w->counters().sendTotal(), 0);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("c"));
        QCOMPARE(received(), QByteArray("abc"));
        QCOMPARE(w->counters().sendTotal(), 3);

        // Added at both ends while off: only that goes, never the text already sent
        // between.
        w->ui().Check1->click();
        putCaret(0);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("X"));
        putCaret(int(w->ui().TxtSend->toPlainText().size()));
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("Y"));
        w->ui().Check1->click();
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("d"));
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("XabcYd"));
        QCOMPARE(received(), QByteArray("XYd"));
        QCOMPARE(w->counters().sendTotal(), 6);
        QCOMPARE(w->autoSend().lastSendLen(), 6);
    }

    void shrinkingSendsNothing()
    {
        QVERIFY(connectClient());
        w->ui().Check1->click();
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("abc"));
        QCOMPARE(w->counters().sendTotal(), 3);
        QTest::keyClick(w->ui().TxtSend, Qt::Key_Backspace);
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("ab"));
        QCOMPARE(w->counters().sendTotal(), 3);
        QCOMPARE(w->autoSend().lastSendLen(), 2);
        QCOMPARE(received(), QByteArray("abc"));

        // Typing over a longer selection shrinks the area: the new letter is not lost but
        // goes with the next growth.
        QTest::keyClick(w->ui().TxtSend, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("x"));
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("x"));
        QCOMPARE(w->counters().sendTotal(), 3);
        QCOMPARE(w->autoSend().lastSendLen(), 1);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("y"));
        QCOMPARE(received(), QByteArray("xy"));
        QCOMPARE(w->counters().sendTotal(), 5);

        // Overtyping a selected letter keeps the length: nothing goes yet.
        QTest::keyClick(w->ui().TxtSend, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("z"));
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("xz"));
        QCOMPARE(w->counters().sendTotal(), 5);
        QCOMPARE(w->autoSend().lastSendLen(), 2);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("w"));
        QCOMPARE(received(), QByteArray("zw"));
        QCOMPARE(w->counters().sendTotal(), 7);

        // Clearing is a shrink: nothing sent, the count brought in line.
        w->ui().CmdClearS->click();
        QCOMPARE(w->ui().TxtSend->toPlainText(), QString());
        QCOMPARE(w->autoSend().lastSendLen(), 0);
        QCOMPARE(w->counters().sendTotal(), 7);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("v"));
        QCOMPARE(received(), QByteArray("v"));
        QCOMPARE(w->counters().sendTotal(), 8);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:8"));
        QVERIFY(rec->messages.isEmpty());
    }

    void hexRealtimeCountsOnlyWhatLeaves()
    {
        QVERIFY(connectClient());
        w->ui().CheckSend->click();
        w->ui().Check1->click();
        paste(QStringLiteral("41 42"));
        QCOMPARE(w->counters().sendTotal(), 2);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("4"));
        QCOMPARE(rec->messages, QStringList{ModPubFun::MsgHexTooShort});
        QCOMPARE(w->counters().sendTotal(), 2);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:2"));
        paste(QStringLiteral(" 0a"));
        QCOMPARE(received(), QByteArray("\x41\x42\x0A"));
        QCOMPARE(w->counters().sendTotal(), 3);
        QCOMPARE(w->ui().TxtSend->toPlainText(), QStringLiteral("41 424 0a")); // the area itself is left as typed
    }

    // Edits made while real-time send is off, through the area's own keys, undo and redo,
    // pastes and input methods; then a paste with it on sends what they added. What goes is
    // what the whole-text follower, given the area's whole text after every change, finds
    // pending: the document's reports of each edit lose nothing and add nothing.
    void realtimeSendsWhatEditsAdded_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("steps");
        auto row = [](const char *name, const QStringList &steps, int mode = Encoding::Unicode) {
            QTest::newRow(name) << mode << steps;
        };
        row("break typed before and after a break", {"caret:2", "key:Return", "caret:4", "key:Return"});
        row("break at the start and the end", {"caret:0", "key:Return", "caret:end", "key:Return"});
        row("line separator (Shift+Return)", {"caret:1", "key:Shift+Return", "type:x"});
        row("lines pasted at a break", {"caret:2", "paste:x\ny\n"});
        row("CR LF pasted", {"caret:1", "paste:p\r\nq\r\n"});
        row("break deleted and typed again", {"caret:3", "key:Backspace", "key:Return"});
        row("selection across lines typed over", {"select:1:6", "type:Q"});
        row("selection across lines pasted over, same head and tail", {"select:0:end", "paste:ab\nXcd\nef"});
        row("paste over a selection with the same text", {"select:1:4", "paste:b\nc"});
        row("typed, undone, redone", {"caret:1", "type:xyz", "key:Ctrl+Z", "key:Ctrl+Y"});
        row("deleted, undone", {"select:0:4", "key:Delete", "key:Ctrl+Z"});
        row("paste over a selection undone", {"select:2:5", "paste:LONGER TEXT", "key:Ctrl+Z"});
        row("pair committed between pairs", {"caret:end", "commit:\U0001F600\U0001F600", "caret:10", "commit:\U0001F601"});
        row("pair deleted with one key", {"caret:end", "commit:\U0001F600", "key:Backspace", "commit:\U0001F601"});
        row("whole text set, nearly the same", {"set:ab\ncd\neXf"});
        row("emptied and typed again", {"set:", "type:ab"});

        // Long lines, which the area holds in pieces: a line of the longest piece and one
        // more, edits at and across the breaks between pieces, undo and redo of a paste cut
        // into pieces. In GB, where a long text still counts.
        const qsizetype longest = PieceSizes{}.longest;
        const QString onBound = QStringLiteral("paste:{%1*5}").arg(longest - 2); // "ef" and this
        const QString oneMore = QStringLiteral("paste:{%1*5}").arg(longest - 1);
        const int gb = Encoding::GB;
        row("a line of the longest piece", {"caret:end", onBound}, gb);
        row("a line of one more", {"caret:end", oneMore}, gb);
        row("a line of one more, one taken off", {"caret:end", oneMore, "key:Backspace"}, gb);
        row("typed and deleted at and across breaks",
            {"caret:end", "paste:{25000*7}", "caret:brk1", "type:x", "caret:brk2>", "type:y", "key:Backspace",
             "caret:brk1>", "key:Delete", "caret:brk1", "key:Backspace", "select:brk1-2:brk2>+2", "type:Q"}, gb);
        row("a paste cut into pieces undone and redone",
            {"caret:3", "paste:{25000*7}", "key:Ctrl+Z", "key:Ctrl+Y", "key:Ctrl+Z", "key:Ctrl+Y"}, gb);
        row("a paste cut into pieces undone, then typed", {"caret:3", "paste:{25000*7}", "key:Ctrl+Z", "type:x"}, gb);
        row("a selection across a break pasted over", {"caret:end", "paste:{20000*7}", "select:brk1-5:brk1>+5", "paste:x\nyz"}, gb);
        row("a selection across a break undone", {"caret:end", "paste:{20000*7}", "select:brk1-5:brk1>+5", "type:Q", "key:Ctrl+Z"}, gb);
        row("CR LF beside a break", {"caret:end", "paste:{20000*7}", "caret:brk1", "paste:\r\n", "key:Ctrl+Z", "caret:brk1>",
                                     "paste:p\r\nq", "key:Backspace", "key:Backspace"}, gb);
        row("pairs at a break", {"caret:end", "paste:{8000*5}{200*\U0001F600}{8400*5}", "caret:brk1", "commit:\U0001F601",
                                 "caret:brk1>", "key:Backspace", "key:Delete", "commit:\U0001F602"}, gb);
        row("lines and long runs pasted", {"caret:2", "paste:x\n{17000*b}\r\ny\n{3000*c}\n", "caret:brk1", "key:Return"}, gb);
        row("whole text set to a long line", {"set:{20000*9}", "caret:brk1", "type:z"}, gb);
    }

    void realtimeSendsWhatEditsAdded()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, steps);
        if (mode == Encoding::GB)
            SKIP_UNLESS_GB_WRITES(QStringLiteral("\U0001F600"));
        QVERIFY(connectClient());
        if (mode == Encoding::Unicode)
            w->ui().Unicode->trigger(); // every character can be written
        QCOMPARE(w->encodingMenu().encodeMode(), qint16(mode));
        QPlainTextEdit *area = w->ui().TxtSend;
        WholeTextFollower whole;
        // The area's text as the user reads it: its line breaks, without the breaks between
        // the pieces it holds a long line in.
        connect(area, &QPlainTextEdit::textChanged, this,
                [&] { whole.followRaw(textBoxRawText(area), textBoxCaret(area)); });
        w->ui().Check1->click();
        area->setFocus();
        runEditStep(area, QStringLiteral("paste:ab\ncd\nef"));
        const QByteArray first = Payload(QStringLiteral("ab\r\ncd\r\nef"), qint16(mode));
        QCOMPARE(received(), first);
        whole.markSent();

        w->ui().Check1->click();
        for (const QString &step : steps)
            runEditStep(area, step);
        w->ui().Check1->click();
        // Longer than anything the steps took away, so that the area grows and sends.
        runEditStep(area, QStringLiteral("caret:end"));
        runEditStep(area, QStringLiteral("paste:") + QString(40, u'Z'));
        QCOMPARE(received(), Payload(whole.pending(), qint16(mode)));
        QVERIFY(rec->messages.isEmpty());
    }
};

QTEST_MAIN(tst_AutoSend)
#include "tst_autosend.moc"
