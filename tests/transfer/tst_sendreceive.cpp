// Sending and receiving on a real main window with loopback peers: the manual send in hex
// and text, arrivals in hex and text, the receive area's cap and clear button, the totals,
// and UDP replies going to the last sender.
#include "support/LoopbackLink.h"
#include "support/ReceiveAreaProbe.h"
#include "support/TestSupport.h"

#include "platform/IpAddressEdit.h"
#include "platform/StatusBar.h"
#include "transfer/Totals.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "transfer/EncodingMenu.h"
#include "transfer/ReceiveDisplay.h"
#include "transfer/StatusCounters.h"
#include "codec/ArrivalText.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"
#include "transfer/ReceiveArea.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace {

const QString Cjk = QStringLiteral("中");

quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

class tst_SendReceive : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<QTcpServer> server;
    QTcpSocket *peer = nullptr;      // the TCP peer, owned by the server
    int mostShown = 0;               // the most units the receive widget has held
    quint16 udpLocal = 0;            // the window's UDP port

    // TCP client to a loopback server; leaves `peer` connected.
    bool openTcp()
    {
        server = std::make_unique<QTcpServer>();
        peer = connectAsClient(*w, *server);
        return peer != nullptr;
    }

    // UDP endpoint on udpLocal aimed at `target`.
    bool openUdp(quint16 target)
    {
        w->ui().OptionUDP->setChecked(true);
        udpLocal = freeUdpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(udpLocal));
        w->ui().ComboPort->setEditText(QString::number(target));
        w->ui().CmdOpenPort->click();
        return waitFor([&] { return w->connection().udpOpen(); });
    }

    // Sends from the TCP peer and waits until the window has counted and shown it.
    void arrive(const QByteArray &bytes)
    {
        const qint32 before = w->counters().recvTotal();
        peer->write(bytes);
        peer->flush();
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == before + bytes.size(); }));
        QVERIFY(waitFor([&] { return !ReceiveAreaProbe::refreshPending(w->receive().area()); }));
    }

    // The peer's next `n` bytes.
    QByteArray receive(qsizetype n)
    {
        waitFor([&] { return peer->bytesAvailable() >= n; });
        return peer->read(n);
    }

    void sendText(const QString &text)
    {
        w->ui().TxtSend->setPlainText(text);
        w->ui().CmdSend->click();
    }

    // Proves that nothing else left before: a hex FF sent now is the next byte the peer sees.
    // Adds 1 to SendTotal.
    void expectNothingSentBefore()
    {
        const Qt::CheckState hex = w->ui().CheckSend->checkState();
        w->ui().CheckSend->setChecked(true);
        const qint32 total = w->counters().sendTotal();
        sendText(QStringLiteral("FF"));
        QCOMPARE(receive(1), QByteArray("\xFF"));
        QCOMPARE(peer->bytesAvailable(), qint64(0));
        QCOMPARE(w->counters().sendTotal(), total + 1);
        w->ui().CheckSend->setCheckState(hex);
    }

    // Chooses the encoding mode from its menu, as the user does.
    void chooseMode(int mode)
    {
        if (w->encodingMenu().encodeMode() != mode)
            (mode == Encoding::Unicode ? w->ui().Unicode : w->ui().GBCode)->trigger();
        QCOMPARE(int(w->encodingMenu().encodeMode()), mode);
    }

    QString shownText() const { return w->ui().TxtRecv->toPlainText(); }
    bool caretAtEnd() const
    {
        return w->ui().TxtRecv->textCursor().position() == w->ui().TxtRecv->document()->characterCount() - 1;
    }

private Q_SLOTS:
    void init()
    {
        rec = std::make_unique<MsgRecorder>();
        w = std::make_unique<frmMain>();
        // Never the design default host: every test talks to loopback only.
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        mostShown = 0;
        connect(w->ui().TxtRecv->document(), &QTextDocument::contentsChange, this,
                [this] { mostShown = qMax(mostShown, w->ui().TxtRecv->document()->characterCount() - 1); });
        w->show();
    }

    void cleanup()
    {
        w.reset();
        peer = nullptr;
        server.reset();
        rec.reset();
    }

    // The typical road: hex 01 02 0A out, 06 15 back in hex display.
    void typicalRoad()
    {
        QVERIFY(openTcp());
        w->ui().CheckSend->setChecked(true);
        sendText(QStringLiteral("01 02 0A"));
        QCOMPARE(receive(3), Bytes({0x01, 0x02, 0x0A}));
        QCOMPARE(w->counters().sendTotal(), 3);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:3"));

        w->ui().CheckRecv->setChecked(true);
        arrive(Bytes({0x06, 0x15}));
        QCOMPARE(w->receive().area().text(), QStringLiteral("06 15   (2)\r\n"));
        QCOMPARE(shownText(), QStringLiteral("06 15   (2)\n"));
        QCOMPARE(w->counters().recvTotal(), 2);
        QCOMPARE(w->ui().StatusBar1->panelText(2), QStringLiteral("收到:2"));
        QCOMPARE(w->ui().ipHost->Text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->ui().ComboPort->currentText(), QString::number(server->serverPort()));
        QVERIFY(caretAtEnd());
        QVERIFY(rec->messages.isEmpty());
    }

    // While a modal dialog is open the window takes no input, but arrivals go on being
    // shown and counted.
    void arrivalsShowUnderAModalDialog()
    {
        QVERIFY(openTcp());
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            peer->write("under the box");
            peer->flush();
            seen = waitFor([&] { return w->receive().area().text() == QStringLiteral("under the box"); });
            if (modal)
                modal->close();
            else if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        });
        w->ui().about->trigger(); // returns when the box is closed
        QVERIFY(seen);
        QCOMPARE(w->counters().recvTotal(), 13);
    }

    // A steady UDP stream while a modal dialog runs its own event loop: every datagram is
    // shown and counted meanwhile, and the endpoint goes on receiving once it is closed.
    void udpStreamUnderAModalDialog()
    {
        QUdpSocket target;
        QVERIFY(target.bind(QHostAddress::LocalHost, 0));
        QVERIFY(openUdp(target.localPort()));
        const int stream = 500;
        const quint16 to = udpLocal;
        bool streamed = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            std::thread sender([to] {
                QUdpSocket s;
                auto next = std::chrono::steady_clock::now();
                for (int i = 0; i < stream; ++i) {
                    s.writeDatagram(QByteArray("0123456789"), QHostAddress::LocalHost, to);
                    next += std::chrono::milliseconds(1);
                    std::this_thread::sleep_until(next);
                }
            });
            streamed = waitFor([&] { return w->counters().recvTotal() == stream * 10; }, 10000);
            sender.join();
            if (!modal)
                modal = QApplication::activeModalWidget();
            if (modal)
                modal->close();
        });
        w->ui().about->trigger(); // returns when the box is closed
        QVERIFY(streamed);
        QUdpSocket last;
        last.writeDatagram(QByteArray("end"), QHostAddress::LocalHost, udpLocal);
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == stream * 10 + 3 && !ReceiveAreaProbe::refreshPending(w->receive().area()); }));
        QCOMPARE(w->receive().area().text(), QStringLiteral("0123456789").repeated(stream) + QStringLiteral("end"));
    }

    void hexSend_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("message");
        QTest::newRow("two pairs") << QStringLiteral("41 42") << QByteArray("AB") << QString();
        QTest::newRow("lone trailing digit") << QStringLiteral("41 4") << QByteArray("A") << QString();
        QTest::newRow("only blanks") << QStringLiteral("   ") << QByteArray() << QString();
        QTest::newRow("blank inside a pair") << QStringLiteral("4 1") << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("bad digit") << QStringLiteral("12G4") << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("too short") << QStringLiteral("4") << QByteArray() << ModPubFun::MsgHexTooShort;
        // A line break is no separator, wherever it stands and however long the rest.
        QTest::newRow("pairs on two lines") << QStringLiteral("41\n42") << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("a lone digit, then a break") << QStringLiteral("4\n") << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("only a break") << QStringLiteral("\n") << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("bad digit before the break") << QStringLiteral("4G\n41") << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("line separator in the first line") << QStringLiteral("41\u202842\n43") << QByteArray()
                                                          << ModPubFun::MsgHexBad;
        QTest::newRow("many rows") << QStringLiteral("41 42\n").repeated(20000) << QByteArray() << ModPubFun::MsgHexBad;
        // A line longer than the area holds in one piece is sent whole.
        QTest::newRow("a long line") << QStringLiteral("4142").repeated(10000) << QByteArray("AB").repeated(10000) << QString();
        QTest::newRow("a long line, then a break") << QStringLiteral("4142").repeated(10000) + QStringLiteral("\n41")
                                                   << QByteArray() << ModPubFun::MsgHexBad;
        QTest::newRow("a long line, a bad digit at its end") << QStringLiteral("4142").repeated(10000) + QStringLiteral("4G")
                                                             << QByteArray() << ModPubFun::MsgHexBad;
    }
    void hexSend()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        QFETCH(QString, message);
        QVERIFY(openTcp());
        w->ui().CheckSend->setChecked(true);
        sendText(text);
        if (!wire.isEmpty())
            QCOMPARE(receive(wire.size()), wire);
        QCOMPARE(w->counters().sendTotal(), qint32(wire.size()));
        QCOMPARE(w->ui().StatusBar1->panelText(3), sendPanelText(qint32(wire.size())));
        QCOMPARE(rec->messages, message.isEmpty() ? QStringList() : QStringList{message});
        expectNothingSentBefore();
    }

    void notConnected()
    {
        const QString hostBefore = w->ui().Winsock1->RemoteHost();
        sendText(QStringLiteral("abc"));
        QCOMPARE(rec->messages, QStringList{MsgNotConnected});
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        QCOMPARE(w->ui().Winsock1->RemoteHost(), hostBefore);
    }

    // Text both ways with a CJK character: GB18030 or UTF-16LE on the wire.
    void textBothWays_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("GB") << int(Encoding::GB) << Bytes({'a', 'b', 0xD6, 0xD0});
        QTest::newRow("Unicode") << int(Encoding::Unicode) << Bytes({'a', 0, 'b', 0, 0x2D, 0x4E});
    }
    void textBothWays()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, wire);
        chooseMode(mode);
        QVERIFY(openTcp());
        sendText(QStringLiteral("ab") + Cjk);
        QCOMPARE(receive(wire.size()), wire);
        QCOMPARE(w->counters().sendTotal(), qint32(wire.size()));
        QCOMPARE(w->ui().StatusBar1->panelText(3), sendPanelText(qint32(wire.size())));

        arrive(wire);
        QCOMPARE(w->receive().area().text(), QStringLiteral("ab") + Cjk);
        QCOMPARE(shownText(), QStringLiteral("ab") + Cjk);
        QCOMPARE(w->counters().recvTotal(), qint32(wire.size()));
        QCOMPARE(w->ui().StatusBar1->panelText(2), recvPanelText(qint32(wire.size())));
    }

    // A line break typed into the send area goes out as CR LF and counts two bytes.
    void typedLineBreakIsCrLf()
    {
        QVERIFY(openTcp());
        w->ui().TxtSend->setFocus();
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("AT"));
        QTest::keyClick(w->ui().TxtSend, Qt::Key_Return);
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("OK"));
        w->ui().CmdSend->click();
        QCOMPARE(receive(6), QByteArray("AT\r\nOK"));
        QCOMPARE(w->counters().sendTotal(), 6);
    }

    // Arrivals one after another; `hex` tells for each whether hex display is on.
    void arrivals_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QByteArray>>("arrivals");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const int gb = Encoding::GB, uni = Encoding::Unicode;
        QTest::newRow("GB zero byte") << gb << QList<QByteArray>{Bytes({0x41, 0, 0x42})} << QStringLiteral("0")
                                      << QStringLiteral("A\x01" "B") << QStringLiteral("A\x01" "B");
        QTest::newRow("Unicode odd final byte") << uni << QList<QByteArray>{Bytes({0x41, 0, 0x42})} << QStringLiteral("0")
                                                << QStringLiteral("A") << QStringLiteral("A");
        QTest::newRow("Unicode null shown") << uni << QList<QByteArray>{Bytes({0x41, 0, 0, 0, 0x42, 0})} << QStringLiteral("0")
                                            << QString::fromLatin1("A\0B", 3) << QStringLiteral("A\u2400B");
        QTest::newRow("text runs together") << gb << QList<QByteArray>{"ab", "cd"} << QStringLiteral("00")
                                            << QStringLiteral("abcd") << QStringLiteral("abcd");
        QTest::newRow("CR LF split over arrivals") << gb << QList<QByteArray>{"a\r", "\nb"} << QStringLiteral("00")
                                                   << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        // Each half of 中 is decoded by itself; a half that is no character shows as U+FFFD.
        QTest::newRow("GB halves not rejoined") << gb << QList<QByteArray>{Bytes({0xD6}), Bytes({0xD0}), "A"}
                                                << QStringLiteral("000") << QStringLiteral("\uFFFD\uFFFDA")
                                                << QStringLiteral("\uFFFD\uFFFDA");
        QTest::newRow("GB lead byte ends an arrival") << gb << QList<QByteArray>{Bytes({0xD6, 0xD0, 0x41, 0xCE}), "B"}
                                                      << QStringLiteral("00") << QStringLiteral("中A\uFFFDB")
                                                      << QStringLiteral("中A\uFFFDB");
        QTest::newRow("GB four-byte character broken off") << gb << QList<QByteArray>{Bytes({0x81, 0x30, 0x81})}
                                                           << QStringLiteral("0") << QStringLiteral("\uFFFD" "0\uFFFD")
                                                           << QStringLiteral("\uFFFD" "0\uFFFD");
        QTest::newRow("hex 0A") << gb << QList<QByteArray>{Bytes({0x0A})} << QStringLiteral("1")
                                << QStringLiteral("0A   (1)\r\n") << QStringLiteral("0A   (1)\n");
        QTest::newRow("hex 00 FF") << uni << QList<QByteArray>{Bytes({0x00, 0xFF})} << QStringLiteral("1")
                                   << QStringLiteral("00 FF   (2)\r\n") << QStringLiteral("00 FF   (2)\n");
        QTest::newRow("hex switched on between") << gb << QList<QByteArray>{"ab", "12\r"} << QStringLiteral("01")
                                                 << QStringLiteral("ab31 32 0D   (3)\r\n")
                                                 << QStringLiteral("ab31 32 0D   (3)\n");
    }
    void arrivals()
    {
        QFETCH(int, mode);
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QString, hex);
        chooseMode(mode);
        QVERIFY(openTcp());
        qint32 total = 0;
        for (qsizetype i = 0; i < arrivals.size(); ++i) {
            w->ui().CheckRecv->setChecked(hex.at(i) == u'1');
            arrive(arrivals[i]);
            total += qint32(arrivals[i].size());
        }
        QTEST(w->receive().area().text(), "text");
        QTEST(shownText(), "shown");
        QCOMPARE(w->counters().recvTotal(), total);
        QCOMPARE(w->ui().StatusBar1->panelText(2), recvPanelText(total));
        QVERIFY(caretAtEnd());
    }

    void capEmptiesArea()
    {
        QVERIFY(openTcp());
        arrive(QByteArray(32000, 'a'));
        QCOMPARE(w->receive().area().length(), qsizetype(32000));
        arrive(QByteArray(800, 'b'));
        QVERIFY(w->receive().area().text().isEmpty());
        QVERIFY(shownText().isEmpty());
        QCOMPARE(w->ui().TxtRecv->textCursor().position(), 0);
        QCOMPARE(w->counters().recvTotal(), 32800);
        QCOMPARE(w->ui().StatusBar1->panelText(2), QStringLiteral("收到:32800"));
        QVERIFY(mostShown <= ReceiveArea::Cap);
        arrive("xy");
        QCOMPARE(w->receive().area().text(), QStringLiteral("xy"));
        QCOMPARE(w->counters().recvTotal(), 32802);
    }

    // An arrival whose display text is just as long as the room left in the area, or one
    // code unit longer, in each display and mode: the area ends as the full text, the cap
    // rule and the count say, with the caret at the end. `slack` is the room left beyond
    // the arrival's text. One datagram per arrival, so each arrives whole.
    void arrivalAtRoomBoundary_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("slack");
        const int gb = Encoding::GB, uni = Encoding::Unicode;
        const QByteArray ascii(3000, 'a');
        QByteArray zeros = ascii;
        zeros[0] = zeros[1500] = zeros[2999] = '\0';
        const QByteArray cjk = Encoding::toAnsi(QString(1500, Cjk.at(0)));
        // Characters of four bytes each: the most bytes a GB text of this many code units can
        // take; and ending in the three bytes of an unfinished one, which give two U+FFFD and
        // a digit.
        const QByteArray four = Encoding::toAnsi(QString(1000, QChar(0x80)));
        const QByteArray fourAtBound = four;
        for (int slack : {0, -1}) {
            const QByteArray tag = slack == 0 ? " fits" : " one over";
            QTest::newRow("GB ASCII" + tag) << false << gb << ascii << slack;
            QTest::newRow("GB ASCII with zero bytes" + tag) << false << gb << zeros << slack;
            QTest::newRow("GB CJK" + tag) << false << gb << cjk << slack;
            QTest::newRow("GB four-byte at the byte bound" + tag) << false << gb << fourAtBound << slack;
            QTest::newRow("GB four-byte past the byte bound" + tag) << false << gb << (four + four.left(4)) << slack;
            QTest::newRow("GB four-byte, unfinished one at the end" + tag) << false << gb << (four + four.left(3))
                                                                          << slack;
            QTest::newRow("Unicode even" + tag) << false << uni << cjk << slack;
            QTest::newRow("Unicode odd" + tag) << false << uni << ascii.left(2999) << slack;
            QTest::newRow("hex" + tag) << true << gb << cjk << slack;
            QTest::newRow("hex 999 bytes" + tag) << true << uni << ascii.left(999) << slack;
        }
    }
    void arrivalAtRoomBoundary()
    {
        QFETCH(bool, hex);
        QFETCH(int, mode);
        QFETCH(QByteArray, bytes);
        QFETCH(int, slack);
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        QVERIFY(openUdp(sender.localPort()));
        const QString full = arrivalText(bytes, qint32(bytes.size()), hex, qint16(mode));
        // The area is filled first so that exactly the room wanted is left.
        const QString before(ReceiveArea::Cap - full.size() - slack, u'f');
        QCOMPARE(sender.writeDatagram(before.toLatin1(), QHostAddress::LocalHost, udpLocal), qint64(before.size()));
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == before.size(); }));
        QCOMPARE(w->receive().area().room(), full.size() + slack);

        w->ui().CheckRecv->setChecked(hex);
        chooseMode(mode);
        QCOMPARE(sender.writeDatagram(bytes, QHostAddress::LocalHost, udpLocal), qint64(bytes.size()));
        const qint32 total = qint32(before.size() + bytes.size());
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == total && !ReceiveAreaProbe::refreshPending(w->receive().area()); }));
        // The cap rule on the full text: appended when it fits, the area emptied otherwise.
        const QString expected = before.size() + full.size() > ReceiveArea::Cap ? QString() : before + full;
        QCOMPARE(w->receive().area().text().size(), expected.size());
        QVERIFY(w->receive().area().text() == expected);
        QVERIFY(shownText() == ReceiveArea::displayText(expected));
        QCOMPARE(w->ui().StatusBar1->panelText(2), recvPanelText(total));
        QVERIFY(caretAtEnd());
    }

    // The cap is decided on what is shown, the U+FFFD of an unfinished character at the end
    // of an arrival included: an arrival whose text just fills the room left is appended,
    // one whose text is one unit longer empties the area. One datagram per arrival.
    void unfinishedCharacterAtTheCap_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("room");
        const QByteArray cjk = Encoding::toAnsi(QString(1000, Cjk.at(0)));
        const QString cjkText(1000, Cjk.at(0));
        const QString fffd(1, QChar(QChar::ReplacementCharacter));
        QTest::newRow("ASCII and a lead byte, fits") << QByteArray("ab\xB0") << QStringLiteral("ab") + fffd << 3;
        QTest::newRow("ASCII and a lead byte, one over") << QByteArray("ab\xB0") << QStringLiteral("ab") + fffd << 2;
        QTest::newRow("CJK and a lead byte, fits") << cjk + "\xB0" << cjkText + fffd << 1001;
        QTest::newRow("CJK and a lead byte, one over") << cjk + "\xB0" << cjkText + fffd << 1000;
        QTest::newRow("four-byte start, fits") << QByteArray("ab\x81\x30") << QStringLiteral("ab") + fffd + u'0' << 4;
        QTest::newRow("four-byte start, one over") << QByteArray("ab\x81\x30") << QStringLiteral("ab") + fffd + u'0'
                                                   << 3;
    }
    void unfinishedCharacterAtTheCap()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(int, room);
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        QVERIFY(openUdp(sender.localPort()));
        const QString before(ReceiveArea::Cap - room, u'f');
        QCOMPARE(sender.writeDatagram(before.toLatin1(), QHostAddress::LocalHost, udpLocal), qint64(before.size()));
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == before.size(); }));
        QCOMPARE(sender.writeDatagram(bytes, QHostAddress::LocalHost, udpLocal), qint64(bytes.size()));
        const qint32 total = qint32(before.size() + bytes.size());
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == total && !ReceiveAreaProbe::refreshPending(w->receive().area()); }));
        const QString expected = shown.size() <= room ? before + shown : QString();
        QCOMPARE(w->receive().area().text().size(), expected.size());
        QVERIFY(w->receive().area().text() == expected);
        QVERIFY(shownText() == expected);
        QVERIFY(caretAtEnd());
    }

    // A text that counts more than 32767 bytes but holds fewer units: the caret still ends at
    // the end. One datagram, so the characters arrive whole.
    void caretAtEndPastByteCount()
    {
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        QVERIFY(openUdp(sender.localPort()));
        const QString text(17000, Cjk.at(0));
        const QByteArray wire = Encoding::toAnsi(text);
        QCOMPARE(sender.writeDatagram(wire, QHostAddress::LocalHost, udpLocal), qint64(wire.size()));
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == wire.size() && !ReceiveAreaProbe::refreshPending(w->receive().area()); }));
        QCOMPARE(w->receive().area().text(), text);
        QVERIFY(caretAtEnd());
    }

    void clearKeepsTotal()
    {
        QVERIFY(openTcp());
        arrive("abc");
        w->ui().CmdClearR->click();
        QVERIFY(w->receive().area().text().isEmpty());
        QVERIFY(shownText().isEmpty());
        QCOMPARE(w->counters().recvTotal(), 3);
        QCOMPARE(w->ui().StatusBar1->panelText(2), QStringLiteral("收到:3"));
        arrive("de");
        QCOMPARE(w->receive().area().text(), QStringLiteral("de"));
        QCOMPARE(w->ui().StatusBar1->panelText(2), QStringLiteral("收到:5"));
    }

    void totalAtLimitStillShows()
    {
        QVERIFY(openTcp());
        const qint32 nearMax = std::numeric_limits<qint32>::max() - 1;
        w->counters().addReceived(nearMax - w->counters().recvTotal());
        peer->write("abc");
        peer->flush();
        QVERIFY(waitFor([&] { return w->receive().area().text() == QStringLiteral("abc"); }));
        QVERIFY(waitFor([&] { return shownText() == QStringLiteral("abc"); }));
        QCOMPARE(w->counters().recvTotal(), nearMax);
        QCOMPARE(w->ui().StatusBar1->panelText(2), recvPanelText(nearMax));
    }

    // A second peer sends; the manual send then goes to it, not to the first target.
    void udpReplyToLastSender()
    {
        QUdpSocket first, second;
        QVERIFY(first.bind(QHostAddress::LocalHost, 0));
        QVERIFY(second.bind(QHostAddress::LocalHost, 0));
        QVERIFY(openUdp(first.localPort()));
        QCOMPARE(second.writeDatagram("hi", QHostAddress::LocalHost, udpLocal), qint64(2));
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == 2; }));
        QCOMPARE(w->ui().ipHost->Text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->ui().ComboPort->currentText(), QString::number(second.localPort()));

        sendText(QStringLiteral("reply"));
        QVERIFY(waitFor([&] { return second.hasPendingDatagrams(); }));
        QByteArray got(int(second.pendingDatagramSize()), '\0');
        second.readDatagram(got.data(), got.size());
        QCOMPARE(got, QByteArray("reply"));
        QCOMPARE(w->counters().sendTotal(), 5);
        QVERIFY(!first.hasPendingDatagrams());
    }

    // A send the socket refuses is told, with its reason; nothing leaves and the total stays.
    // The largest datagram still goes without a word.
    void refusedSendIsTold_data()
    {
        QTest::addColumn<int>("datagramBytes");
        QTest::addColumn<bool>("endpointFailed"); // an error event closed the endpoint before
        QTest::addColumn<QString>("message");     // empty: none
        QTest::newRow("datagram too big") << 65508 << false << QStringLiteral("数据报太大（65508字节，最大65507字节），没有发送。");
        QTest::newRow("1 MB of hex") << (1 << 20) << false << QStringLiteral("数据报太大（1048576字节，最大65507字节），没有发送。");
        QTest::newRow("largest datagram") << 65507 << false << QString();
        QTest::newRow("endpoint closed by an error") << 1 << true << QStringLiteral("，没有发送。");
    }
    void refusedSendIsTold()
    {
        QFETCH(int, datagramBytes);
        QFETCH(bool, endpointFailed);
        QFETCH(QString, message);
        QUdpSocket target;
        QVERIFY(target.bind(QHostAddress::LocalHost, 0));
        QVERIFY(openUdp(target.localPort()));
        if (endpointFailed)
            w->connection().Winsock1_Error(10050, QStringLiteral("网络故障"));
        rec->clear();
        w->ui().CheckSend->setChecked(true);
        sendText(QString(QStringLiteral("5A")).repeated(datagramBytes));
        if (message.isEmpty()) {
            QVERIFY(rec->messages.isEmpty());
            QVERIFY(waitFor([&] { return target.hasPendingDatagrams(); }));
            QCOMPARE(target.receiveDatagram().data(), QByteArray(datagramBytes, 'Z'));
            QCOMPARE(w->counters().sendTotal(), datagramBytes);
            return;
        }
        QCOMPARE(rec->messages.size(), 1);
        QVERIFY2(rec->last().endsWith(message), qPrintable(rec->last()));
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        QTest::qWait(20);
        QVERIFY(!target.hasPendingDatagrams());
    }

    void textTooLong_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("units");
        QTest::newRow("GB 32768 bytes") << int(Encoding::GB) << 32768;
        QTest::newRow("Unicode 16384 units") << int(Encoding::Unicode) << 16384;
    }
    void textTooLong()
    {
        QFETCH(int, mode);
        QFETCH(int, units);
        chooseMode(mode);
        QVERIFY(openTcp());
        sendText(QString(units, u'a'));
        QCOMPARE(rec->messages, QStringList{MsgTextTooLong});
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        expectNothingSentBefore();
    }
};

QTEST_MAIN(tst_SendReceive)
#include "tst_sendreceive.moc"
