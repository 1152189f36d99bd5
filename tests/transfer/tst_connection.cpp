// Connection control and socket events on a real main window with loopback peers.
#include "support/LoopbackLink.h"
#include "support/TestSupport.h"

#include "platform/CommonDialog.h"
#include "platform/IpAddressEdit.h"
#include "platform/StatusBar.h"
#include "platform/IntervalTimer.h"
#include "platform/Lamps.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "transfer/StatusCounters.h"
#include "net/Winsock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

namespace {

// The lamp image PicState shows, 1 idle or 2 active, as seen and as a screen reader hears
// it; 0 when it shows neither, -1 when the picture and the name disagree.
int lampShown(const frmMain &w)
{
    // The result is a single number so that expectLook can compare the picture and the spoken name
    // in one check. A lamp with the active picture but the idle name gives heard = 1 at image 2,
    // hence -1.
    const QLabel *lamp = w.ui().PicState;
    const QString name = lamp->accessibleName();
    // Any name other than the two known ones counts as 0, so a lamp with the idle picture and an
    // empty name also ends as -1.
    const int heard = name == QStringLiteral("状态：空闲") ? 1 : name == QStringLiteral("状态：活动") ? 2 : 0;
    const QImage seen = lamp->pixmap().toImage();
    for (int image : {1, 2}) {
        // The reference image is asked for at the label's own pixel ratio, since images rendered
        // for different ratios would differ in size and never compare equal.
        if (seen == lampImage(image, lamp->devicePixelRatioF()).toImage())
            return heard == image ? image : -1;
    }
    // No picture matched here. A name that still announces a state contradicts the picture, so
    // that is a disagreement too and not a plain 0.
    return heard == 0 ? 0 : -1;
}

// A port on 127.0.0.1 that nothing listens on right now.
quint16 freeTcpPort()
{
    // Listening on port 0 lets the system pick the number. The server is destroyed on return,
    // which gives the port back, so the caller can open it itself or count on a connect to it
    // being refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The UDP twin of freeTcpPort(). TCP and UDP port numbers are separate spaces, so a port found
// free for one says nothing about the other.
quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

// A peer that takes every connection and closes it at once, as some devices do.
class AcceptAndClose : public QTcpServer {
public:
    AcceptAndClose()
    {
        // One newConnection signal may stand for several waiting connections, so the loop drains
        // the queue until nextPendingConnection() returns null. Otherwise some peers would stay
        // open and go uncounted.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                ++accepts;
                s->close();
                // The socket is a child of the server and would otherwise live as long as it does.
                // Deletion is deferred to the event loop because the socket has only just begun to
                // close.
                s->deleteLater();
            }
        });
    }
    int accepts = 0;
};

// The window's look after a path, as the acceptance tables give it.
struct Look {
    // Compared exactly, including the leading and trailing spaces that several of the texts carry.
    QString panel1;
    QString caption;
    bool tcpc, tcps, udp;    // option buttons enabled
    bool menus;              // sending and repeatSend enabled
    // Uses the numbering of lampShown(): 1 idle, 2 active. Its results 0 and -1 are not used as an
    // expectation, so either of them fails the comparison.
    int lamp;
};

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every row
// gets a new window and an empty recorder. Modes are numbered 0 for TCP client, 1 for TCP server
// and 2 for UDP throughout, in the tables as well as in selectMode(). A failed check inside a
// helper returns from that helper only, so a test that must not go on after it asks
// QTest::currentTestFailed().
class tst_Connection : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<frmMain> w;
    // Holds the message box hook while it lives, so it has to exist before the window and outlast
    // it. A message raised without it would not be recorded.
    std::unique_ptr<MsgRecorder> rec;

    // Checks everything the window shows about its connection in one call, at this moment and
    // without waiting. A caller whose change arrives through the event loop has to wait for it
    // first.
    void expectLook(const Look &l)
    {
        QCOMPARE(w->ui().StatusBar1->panelText(1), l.panel1);
        QCOMPARE(w->ui().CmdOpenPort->text(), l.caption);
        QCOMPARE(w->ui().OptionTCPC->isEnabled(), l.tcpc);
        QCOMPARE(w->ui().OptionTCPS->isEnabled(), l.tcps);
        QCOMPARE(w->ui().OptionUDP->isEnabled(), l.udp);
        QCOMPARE(w->ui().sending->isEnabled(), l.menus);
        QCOMPARE(w->ui().repeatSend->isEnabled(), l.menus);
        QCOMPARE(lampShown(*w), l.lamp);
    }

    // The mode is the index into the button array, so it must be 0, 1 or 2. Checking a button that
    // is already checked changes nothing and sends no signal, so selecting the current mode does
    // not run the window's mode change.
    void selectMode(int mode)
    {
        QRadioButton *b[] = {w->ui().OptionTCPC, w->ui().OptionTCPS, w->ui().OptionUDP};
        b[mode]->setChecked(true);
    }

    // Opens the server on a free port and returns the port.
    quint16 listen()
    {
        // Nothing here checks that the server really opened. Callers find out from the socket
        // state or from a client that connects.
        selectMode(1);
        const quint16 local = freeTcpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(local));
        w->ui().CmdOpenPort->click();
        return local;
    }

    // Brings the connected link to work, then resets it from the peer's end: the window
    // sends a file (the peer has read a quarter of it) or data arrives.
    void resetWhileBusy(QTcpSocket *peer, bool duringSend)
    {
        // Both conditions are needed: the socket state turns to connected before the window has
        // handled the event that enables the menus, and a disabled sending action would ignore
        // trigger().
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected && w->ui().sending->isEnabled(); }));
        if (duringSend) {
            QTemporaryDir dir;
            QFile f(dir.filePath(QStringLiteral("one-megabyte.bin")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(1 << 20, 'f')) == 1 << 20);
            f.close();
            // The hook answers the file dialog with the path of the test file, so trigger() does
            // not stop at a dialog. It refers to the local f, so it is removed right after the
            // trigger.
            CommonDialog::setHook([&](const CommonDialog &) { return f.fileName(); });
            // Limits what the peer's socket buffers to 64 KB, so the peer takes the file in small
            // steps and most of the megabyte is still unread when the link is reset.
            peer->setReadBufferSize(64 * 1024);
            w->ui().sending->trigger();
            CommonDialog::setHook({});
            qint64 read = 0;
            QVERIFY(waitFor([&] {
                // Each read asks only for what is still missing, so the sum ends at exactly 262144
                // bytes, a quarter of 1048576, and the equality test below cannot be jumped over.
                // With at most 65536 bytes buffered this takes several passes.
                read += peer->read(256 * 1024 - read).size();
                return read == 256 * 1024;
            }));
            // What the peer has read must already be in the window's total. The total may be
            // larger, since bytes can still be on their way.
            QVERIFY(w->counters().sendTotal() >= read);
        } else {
            peer->write(QByteArray(64 * 1024, 'r'));
            // Any received part is enough. Waiting for all 65536 bytes would let the transfer
            // finish, and the reset would then meet an idle link.
            QVERIFY(waitFor([&] { return w->counters().recvTotal() > 0; }));
        }
        // Only messages caused by the reset may count, because expectResetReport() demands exactly
        // one.
        rec->clear();
        resetLink(peer);
    }

    // The report of a peer's reset, exactly once.
    void expectResetReport()
    {
        // The count is taken as soon as the first message is there, so a second one arriving later
        // is not seen here. The tests that use this check the count again at their end.
        QVERIFY(waitFor([&] { return !rec->messages.isEmpty(); }));
        QCOMPARE(rec->messages.size(), 1);
        const QString text = rec->last();
        // 10054 is the Winsock code for a connection reset by the peer. The text is checked in two
        // pieces, its start and the word for reset, which leaves the wording between them open.
        // The full text is printed on failure.
        QVERIFY2(text.startsWith(QStringLiteral("错误10054:连接被对方")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("重置")), qPrintable(text));
    }

private Q_SLOTS:
    void init()
    {
        // The recorder comes first, so a message box raised while the window is being built is
        // recorded instead of blocking the test.
        rec = std::make_unique<MsgRecorder>();
        w = std::make_unique<frmMain>();
        // Never the design default host: every test talks to loopback only.
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w->show();
    }

    void cleanup()
    {
        // The reverse of init(): the window closes its link while the recorder still holds the
        // hook. Destroying the recorder clears the hook, including one a test has put in its
        // place.
        w.reset();
        rec.reset();
    }

    void startUpState()
    {
        // A window of its own is needed because init() has already overwritten the host of the
        // shared one, and the design default could not be seen there.
        frmMain fresh;
        QCOMPARE(fresh.windowTitle(), QStringLiteral("Brisklane(V1.9)"));
        QVERIFY(fresh.ui().OptionTCPC->isChecked());
        QCOMPARE(fresh.ui().ipHost->Text(), QStringLiteral("192.168.1.24"));
        QCOMPARE(fresh.ui().ComboPort->currentText(), QStringLiteral("1234"));
        QCOMPARE(fresh.ui().ComboPortLocal->currentText(), QStringLiteral("1000"));
        QVERIFY(fresh.ui().ipHost->isEnabled());
        QVERIFY(fresh.ui().ComboPort->isEnabled());
        // Client mode is the start-up choice, and a client uses the remote host and port but not
        // the local port.
        QVERIFY(!fresh.ui().ComboPortLocal->isEnabled());
        QCOMPARE(lampShown(fresh), 1);
        QVERIFY(!fresh.ui().sending->isEnabled());
        QVERIFY(!fresh.ui().repeatSend->isEnabled());
        QVERIFY(!fresh.ui().config->isEnabled());
        QVERIFY(fresh.ui().GBCode->isChecked());
        QVERIFY(!fresh.ui().Unicode->isChecked());
        // The expected text is built from the socket's own LocalIP(), so the check holds on a
        // machine with any address.
        QCOMPARE(fresh.ui().StatusBar1->panelText(1),
                 QStringLiteral("本地IP：") + fresh.ui().Winsock1->LocalIP() + QStringLiteral(" 无连接"));
        QCOMPARE(fresh.ui().StatusBar1->panelText(2), QStringLiteral("收到:0"));
        QCOMPARE(fresh.ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        QCOMPARE(fresh.ui().StatusBar1->panelText(4), QStringLiteral("计数器清零"));
        QCOMPARE(fresh.ui().CmdOpenPort->text(), QStringLiteral("连接网络"));
        QVERIFY(!fresh.ui().Timer2->Enabled());
        QVERIFY(!fresh.connection().udpOpen());
        QCOMPARE(fresh.ui().Winsock1->State(), qint16(Winsock::sckClosed));
    }

    void modeSelection_data()
    {
        // The columns host, port and localPort say whether each input is enabled in that mode. A
        // server needs no remote side, a client no local port, and UDP needs both. Protocol is 0
        // for the TCP modes and 1 for UDP.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("port");
        QTest::addColumn<bool>("localPort");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("protocol");
        QTest::newRow("udp") << 2 << true << true << true << QStringLiteral("开启UDP") << 1;
        QTest::newRow("server") << 1 << false << false << true << QStringLiteral("开始监听") << 0;
        QTest::newRow("client") << 0 << true << true << false << QStringLiteral("连接网络") << 0;
    }

    void modeSelection()
    {
        QFETCH(int, mode);
        if (mode == 0)
            selectMode(2); // start from another mode so the click is a change
        selectMode(mode);
        QTEST(w->ui().ipHost->isEnabled(), "host");
        QTEST(w->ui().ComboPort->isEnabled(), "port");
        QTEST(w->ui().ComboPortLocal->isEnabled(), "localPort");
        QTEST(w->ui().CmdOpenPort->text(), "caption");
        // QTEST compares with the column named in its second argument and needs the same type on
        // both sides, hence the cast to int.
        QTEST(int(w->ui().Winsock1->Protocol()), "protocol");
    }

    // Open path then close path of each mode, through the button.
    void openAndClose_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("openCaption");
        QTest::addColumn<QString>("closedCaption");
        QTest::addColumn<QString>("closeText");
        // The closing texts are compared character by character, so the blanks around them belong
        // to the expectation. Client and server share one text, and UDP has its own.
        QTest::newRow("client") << 0 << QStringLiteral("断开网络") << QStringLiteral("连接网络")
                                << QStringLiteral(" 网络已断开  ");
        QTest::newRow("server") << 1 << QStringLiteral("停止监听") << QStringLiteral("开始监听")
                                << QStringLiteral(" 网络已断开  ");
        QTest::newRow("udp") << 2 << QStringLiteral("关闭UDP") << QStringLiteral("开启UDP")
                             << QStringLiteral(" UDP通信停止  ");
    }

    void openAndClose()
    {
        QFETCH(int, mode);
        QFETCH(QString, openCaption);
        QFETCH(QString, closedCaption);
        QFETCH(QString, closeText);

        // Only the client mode connects to this listener. For UDP its port merely serves as a
        // valid remote port number, and the server mode ignores it.
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        selectMode(mode);
        w->ui().ComboPort->setEditText(QString::number(peer.serverPort()));
        // The free port has to be looked up in the protocol that will open it: for mode 2 a UDP
        // port, otherwise a TCP port.
        const quint16 local = mode == 2 ? freeUdpPort() : freeTcpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(local));

        w->ui().CmdOpenPort->click();
        QVERIFY(rec->messages.isEmpty());
        const QString port = QString::number(peer.serverPort());
        const QString localText = QString::number(local);
        const QString host = QStringLiteral("127.0.0.1");
        const QString ip = w->ui().Winsock1->LocalIP();
        // Indexed by mode. Nothing waits between the click and this check, so the client is still
        // connecting and the server has no client: both show the idle lamp and disabled menus. UDP
        // has no handshake and is ready at once, so its lamp is active and its menus are enabled.
        // While open, only the option of the current mode stays enabled.
        const Look open[] = {
            {QStringLiteral("正在连接到 ") + host + QStringLiteral("：") + port, openCaption, true, false, false, false, 1},
            {QStringLiteral("正在监听 ") + ip + QStringLiteral("：") + localText, openCaption, false, true, false, false, 1},
            {QStringLiteral("UDP通信 ") + host + QStringLiteral("：") + port, openCaption, false, false, true, true, 2},
        };
        expectLook(open[mode]);
        QCOMPARE(w->connection().udpOpen(), mode == 2);
        QCOMPARE(w->connection().linkReady(), mode == 2);
        if (mode == 1)
            QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckListening));

        w->ui().CmdOpenPort->click();
        // Closing leads to the same look in every mode apart from the two texts: all three options
        // can be chosen again, the menus are off and the lamp is idle.
        expectLook({closeText, closedCaption, true, true, true, false, 1});
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QVERIFY(!w->connection().udpOpen());
        QVERIFY(!w->ui().Timer2->Enabled());
        QVERIFY(rec->messages.isEmpty());
    }

    void pendingConnectIsDroppedByTheButton()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        w->ui().ComboPort->setEditText(QString::number(peer.serverPort()));
        w->ui().CmdOpenPort->click();
        // The test does not wait after the first click, although the peer listens and would
        // accept. The second click therefore has to cancel an attempt in progress, not close a
        // finished link.
        QVERIFY(w->ui().Winsock1->State() != Winsock::sckConnected); // still pending
        w->ui().CmdOpenPort->click();
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral(" 网络已断开  "));
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
    }

    void clientConnectsAndReconnectsAfterPeerClose()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(peer.serverPort());
        w->ui().ComboPort->setEditText(port);
        w->ui().CmdOpenPort->click();
        // Waits for the panel text and not for the socket state, because the text is set by the
        // later Connect event and the whole look is compared next.
        QVERIFY(waitFor([&] { return w->ui().StatusBar1->panelText(1) == QStringLiteral(" 已连接到127.0.0.1：") + port; }));
        expectLook({QStringLiteral(" 已连接到127.0.0.1：") + port, QStringLiteral("断开网络"), true, false, false, true, 2});
        QVERIFY(w->connection().linkReady());

        QVERIFY(waitFor([&] { return peer.hasPendingConnections(); }));
        // Taking the first connection empties the queue, so a pending connection after the close
        // can only be the client's second one.
        QTcpSocket *first = peer.nextPendingConnection();
        first->close(); // the peer closes: the client reconnects by itself
        QVERIFY(waitFor([&] { return peer.hasPendingConnections(); }));
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        // The connected look comes with the socket's Connect event, which follows the state.
        QVERIFY(waitFor([&] { return w->ui().StatusBar1->panelText(1) == QStringLiteral(" 已连接到127.0.0.1：") + port; }));
        QVERIFY(rec->messages.isEmpty());
    }

    // Against a peer that closes each connection at once the client still comes back by
    // itself, but about once a second, showing the connecting look while it waits; the
    // button drops the waiting attempt and no further connection is made.
    void reconnectToAPeerThatClosesAtOnceIsPaced()
    {
        AcceptAndClose peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(peer.serverPort());
        w->ui().ComboPort->setEditText(port);
        w->ui().CmdOpenPort->click();

        // At about one attempt a second, two seconds give connections near 0, 1 and 2 s, that is
        // 3. The limit of 4 leaves one to spare, while a client without a pause would go far
        // beyond it.
        QTest::qWait(2000); // the count over two seconds
        QVERIFY2(peer.accepts <= 4, qPrintable(QString::number(peer.accepts)));
        // The other half of the check: the pause must not mean giving up. The long limit allows
        // for a slow machine.
        QVERIFY(waitFor([&] { return peer.accepts >= 3; }, 10000));

        const Look connecting{QStringLiteral("正在连接到 127.0.0.1：") + port, QStringLiteral("断开网络"), true, false, false,
                              false, 1};
        // The look can only be checked between two attempts, when the socket is closed but the
        // next connect is already due. During that time the window must not show the closed look.
        QVERIFY(waitFor([&] { return w->connection().reconnectWaiting(); }));
        expectLook(connecting);
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QVERIFY(!w->connection().linkReady());

        w->ui().CmdOpenPort->click();
        expectLook({QStringLiteral(" 网络已断开  "), QStringLiteral("连接网络"), true, true, true, false, 1});
        QVERIFY(!w->connection().reconnectWaiting());
        // The count is fixed after the button press and compared after 1.5 s, longer than the
        // one-second pace, so an attempt that survived the press would show up.
        const int accepts = peer.accepts;
        QTest::qWait(1500);
        QCOMPARE(peer.accepts, accepts);
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QVERIFY(rec->messages.isEmpty());
    }

    // A link that lasted longer than a second reconnects at once, with no wait.
    void reconnectAfterALongerLinkIsAtOnce()
    {
        QTcpServer peer;
        // Returns the peer's end of the link, or null if no link came about, so it is checked
        // before use.
        QTcpSocket *first = connectAsClient(*w, peer);
        QVERIFY(first);
        QTest::qWait(1100); // the link lasts longer than a second
        first->close();
        bool waited = false;
        QVERIFY(waitFor([&] {
            // Keeps the answer once it has been true. A wait seen in one poll would be gone again
            // by the time the new connection is pending.
            waited = waited || w->connection().reconnectWaiting();
            return peer.hasPendingConnections();
        }));
        QVERIFY(!waited);
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        QVERIFY(rec->messages.isEmpty());
    }

    void refusedConnectIsReported()
    {
        // The port was given back by freeTcpPort(), so nothing listens there and the system
        // refuses the connect. 10061 is the Winsock code for that.
        w->ui().ComboPort->setEditText(QString::number(freeTcpPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return !rec->messages.isEmpty(); }));
        QCOMPARE(rec->messages.size(), 1);
        const QString text = rec->last();
        QVERIFY2(text.startsWith(QStringLiteral("错误10061:")), qPrintable(text));
        // The panel repeats the message word for word. The part after the number is left open, so
        // the recorded message itself serves as the expected text here and in the look below.
        QCOMPARE(w->ui().StatusBar1->panelText(1), text);
        expectLook({text, QStringLiteral("连接网络"), true, true, true, false, 1});
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QTest::qWait(100);
        QCOMPARE(rec->messages.size(), 1); // no second attempt
    }

    // A peer's reset is a broken link, not an orderly close: the error event reports it with
    // the closed look, and the client does not connect again by itself.
    void peerResetIsReportedAndNotReopened_data()
    {
        // The table also serves serverListensAgainAfterClientReset(), so a change to its column or
        // rows affects both tests.
        QTest::addColumn<bool>("duringSend");
        QTest::newRow("during send") << true;
        QTest::newRow("during receive") << false;
    }

    void peerResetIsReportedAndNotReopened()
    {
        QFETCH(bool, duringSend);
        SKIP_UNLESS_RESETS_TOLD();
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        w->ui().ComboPort->setEditText(QString::number(listener.serverPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return listener.hasPendingConnections(); }));
        resetWhileBusy(listener.nextPendingConnection(), duringSend);
        // resetWhileBusy() may have left early on a failed check, with the link never reset. Going
        // on would then only wait for a report that cannot come.
        if (QTest::currentTestFailed())
            return;

        expectResetReport();
        if (QTest::currentTestFailed())
            return;
        const QString text = rec->last();
        expectLook({text, QStringLiteral("连接网络"), true, true, true, false, 1});
        // Nothing was reopened: the socket stays closed, no second connection is made.
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        // Gives an unwanted reconnect time to show itself. The checks before and after the pause
        // together tell a socket that stays closed from one that is closed only for a moment.
        QTest::qWait(100);
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QVERIFY(!listener.hasPendingConnections());
        QCOMPARE(rec->messages.size(), 1);
    }

    // A served client's reset is told as the error it is, with the closed look while the
    // message box is up; then the server listens again on the same port, as after the
    // client's orderly close, and serves the next client.
    void serverListensAgainAfterClientReset_data() { peerResetIsReportedAndNotReopened_data(); }

    void serverListensAgainAfterClientReset()
    {
        QFETCH(bool, duringSend);
        SKIP_UNLESS_RESETS_TOLD();
        const quint16 local = listen();
        QString panelAtBox;
        QString captionAtBox;
        // This hook replaces the recorder's, so it has to append the message itself or
        // expectResetReport() would see none. It also reads the panel and the caption at the
        // moment of the message, because the server listens again afterwards and the closed look
        // would be gone.
        setMsgBoxHook([&](const QString &t) {
            rec->messages << t;
            panelAtBox = w->ui().StatusBar1->panelText(1);
            captionAtBox = w->ui().CmdOpenPort->text();
        });
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, local);
        resetWhileBusy(&client, duringSend);
        if (QTest::currentTestFailed())
            return;

        expectResetReport();
        if (QTest::currentTestFailed())
            return;
        // The closed look has to be in place before the message box comes up, not after it has
        // been answered.
        QCOMPARE(panelAtBox, rec->last());
        QCOMPARE(captionAtBox, QStringLiteral("开始监听"));
        const QString listening =
            QStringLiteral("正在监听 ") + w->ui().Winsock1->LocalIP() + QStringLiteral("：") + QString::number(local);
        // Listening is resumed after the report, so it has to be waited for. The caption returns
        // from the start text to the stop text with it.
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckListening; }));
        expectLook({listening, QStringLiteral("停止监听"), false, true, false, false, 1});
        QCOMPARE(w->ui().ComboPortLocal->currentText(), QString::number(local));

        // The next client is served both ways.
        QTcpSocket next;
        next.connectToHost(QHostAddress::LocalHost, local);
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected && w->ui().sending->isEnabled(); }));
        QCOMPARE(w->ui().StatusBar1->panelText(1),
                 QStringLiteral(" 远程客户127.0.0.1：") + QString::number(next.localPort()));
        // The total runs on from one link to the next: after the receive row it already holds
        // bytes of the first client. The four bytes of "ping" are therefore counted from this
        // value and not from zero.
        const qint32 received = w->counters().recvTotal();
        next.write("ping");
        QVERIFY(waitFor([&] { return w->counters().recvTotal() == received + 4; }));
        w->ui().TxtSend->setFocus();
        QTest::keyClicks(w->ui().TxtSend, QStringLiteral("pong"));
        w->ui().CmdSend->click();
        QVERIFY(waitFor([&] { return next.bytesAvailable() >= 4; }));
        QCOMPARE(next.readAll(), QByteArray("pong"));
        // Still the one message of the reset, so neither listening again nor serving the next
        // client has raised another.
        QCOMPARE(rec->messages.size(), 1);
    }

    // A failure of the listening socket itself ends in the closed look; nothing listens
    // again by itself.
    void listeningSocketFailureEndsClosed()
    {
        listen();
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckListening));
        // The event handler is called directly with a made-up text. The socket itself is healthy
        // and still listening at this point, so the closed state checked below must come from the
        // handler.
        w->connection().Winsock1_Error(10055, QStringLiteral("no room"));
        const QString text = QStringLiteral("错误10055:no room");
        QCOMPARE(rec->messages, QStringList{text});
        expectLook({text, QStringLiteral("开始监听"), true, true, true, false, 1});
        QTest::qWait(100);
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
    }

    void serverAcceptsOneClientAndListensAgain()
    {
        selectMode(1);
        const quint16 local = freeTcpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(local));
        w->ui().CmdOpenPort->click();
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckListening));

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, local);
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        // The client's local port is the remote port from the window's side, so this number is
        // expected both in the panel and in the remote port box.
        const QString clientPort = QString::number(client.localPort());
        expectLook({QStringLiteral(" 远程客户127.0.0.1：") + clientPort, QStringLiteral("停止监听"), false, true, false,
                    true, 2});
        QCOMPARE(w->ui().ipHost->Text(), QStringLiteral("127.0.0.1"));
        // Accepting a client writes its port into the box that names the remote side, although
        // that box is disabled in server mode.
        QCOMPARE(w->ui().ComboPort->currentText(), clientPort);

        // Nothing listens while a client is served.
        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, local);
        // The second client ends up unconnected because the listener is closed while the first is
        // served. The panel must still name the first client.
        QVERIFY(waitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral(" 远程客户127.0.0.1：") + clientPort);

        client.disconnectFromHost();
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckListening; }));
        // After the client's orderly close the server shows the look it had before the client
        // came, on the same port and without a message.
        expectLook({QStringLiteral("正在监听 ") + w->ui().Winsock1->LocalIP() + QStringLiteral("：") + QString::number(local),
                    QStringLiteral("停止监听"), false, true, false, false, 1});
        QCOMPARE(w->ui().ComboPort->currentText(), clientPort); // still the last client's
        QVERIFY(rec->messages.isEmpty());
    }

    // A client that is gone before it can be taken over: the server listens again rather
    // than show a listening look over a closed socket.
    void clientGoneBeforeAcceptListensAgain()
    {
        selectMode(1);
        const quint16 local = freeTcpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(local));
        w->ui().CmdOpenPort->click();
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckListening));
        {
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, local);
            // Waits on the client's socket alone. The system completes the handshake for the
            // listening socket, so the client is connected before the window has handled the
            // request.
            QVERIFY(client.waitForConnected(2000));
            client.abort(); // gone before the window's event loop sees the request
        }
        // Only now does the event loop run and the window meet a request whose client has gone.
        // The state is read after the pause, so it may change in between as long as it ends at
        // listening.
        QTest::qWait(100);
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckListening));
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral("正在监听 ") + w->ui().Winsock1->LocalIP() + QStringLiteral("：")
                                                  + QString::number(local));
        QVERIFY(rec->messages.isEmpty());
        // And the next client is served.
        QTcpSocket next;
        next.connectToHost(QHostAddress::LocalHost, local);
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
    }

    void serverStopClosesTheClient()
    {
        selectMode(1);
        const quint16 local = freeTcpPort();
        w->ui().ComboPortLocal->setEditText(QString::number(local));
        w->ui().CmdOpenPort->click();
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, local);
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        // One press has to end both the link to the client and the listening. The client's
        // disconnect shows the first, and the refused new connection at the end shows the second.
        w->ui().CmdOpenPort->click(); // "停止监听"
        QVERIFY(waitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
        QCOMPARE(w->ui().CmdOpenPort->text(), QStringLiteral("开始监听"));
        QTcpSocket again;
        again.connectToHost(QHostAddress::LocalHost, local);
        QVERIFY(waitFor([&] { return again.state() == QAbstractSocket::UnconnectedState; }));
    }

    void failureReports_data()
    {
        // Each row breaks one thing: either the remote port is not a number or the local port is
        // taken. There is no client row with a busy local port, since that box is not used in
        // client mode.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("badRemotePort");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("message");
        QTest::newRow("client remote port abc") << 0 << true << QStringLiteral(" 网络连接失败！  ")
                                                << QStringLiteral("请检查网络是否通畅，参数是否设置正确");
        QTest::newRow("server local port in use") << 1 << false << QStringLiteral(" 监听失败！  ")
                                                  << QStringLiteral("请检查网络是否故障，参数是否设置正确");
        QTest::newRow("udp local port in use") << 2 << false << QStringLiteral(" UDP开启失败！  ")
                                               << QStringLiteral("请检查网络是否故障，参数是否设置正确");
        QTest::newRow("udp remote port abc") << 2 << true << QStringLiteral(" UDP开启失败！  ")
                                             << QStringLiteral("请检查网络是否故障，参数是否设置正确");
    }

    void failureReports()
    {
        QFETCH(int, mode);
        QFETCH(bool, badRemotePort);
        QFETCH(QString, panel);
        QFETCH(QString, message);
        selectMode(mode);
        QTcpServer busyTcp;
        QUdpSocket busyUdp;
        // Both sockets take their port on all local addresses and not just on loopback, so the
        // window's attempt to open the same port collides with them.
        QVERIFY(busyTcp.listen(QHostAddress::Any, 0));
        QVERIFY(busyUdp.bind(QHostAddress::AnyIPv4, 0));
        // The busy port must come from the protocol that will open it, because a port taken in TCP
        // is still free in UDP.
        w->ui().ComboPortLocal->setEditText(QString::number(mode == 2 ? busyUdp.localPort() : busyTcp.serverPort()));
        if (badRemotePort) {
            w->ui().ComboPort->setEditText(QStringLiteral("abc"));
            // Replaces the busy port set above, so the bad remote port is the only possible cause
            // of the failure.
            w->ui().ComboPortLocal->setEditText(QString::number(freeUdpPort()));
        } else {
            w->ui().ComboPort->setEditText(QString::number(freeUdpPort()));
        }
        // Read before the press: a failed opening must leave the caption as it was, whatever the
        // mode.
        const QString closedCaption = w->ui().CmdOpenPort->text();
        w->ui().CmdOpenPort->click();
        QCOMPARE(rec->messages, QStringList{message});
        expectLook({panel, closedCaption, true, true, true, false, 1});
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QVERIFY(!w->connection().udpOpen());
    }

    void blinkPhasesPersist()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        w->ui().ComboPort->setEditText(QString::number(peer.serverPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));

        // Emitted by hand, as Qt does when the user picks an entry. Setting the text from code, as
        // above, does not send this signal.
        Q_EMIT w->ui().ComboPort->activated(0); // a pick from the list
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral("参数已改变，请重新连接网络"));
        QVERIFY(w->ui().Timer2->Enabled());
        QCOMPARE(w->ui().Timer2->Interval(), 1000);
        // The ticks are called directly instead of waiting a second for each. The first shows the
        // idle lamp and an empty panel, the second the active lamp and the text, and the third is
        // like the first, so the next one due is the active phase.
        w->connection().Timer2_Timer();
        QCOMPARE(lampShown(*w), 1);
        QCOMPARE(w->ui().StatusBar1->panelText(1), QString());
        w->connection().Timer2_Timer();
        QCOMPARE(lampShown(*w), 2);
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral("参数已改变，请重新建立网络连接！"));
        w->connection().Timer2_Timer(); // phase now "on"

        w->ui().CmdOpenPort->click(); // close path ends the blink
        QVERIFY(!w->ui().Timer2->Enabled());
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral(" 网络已断开  "));

        // A later blink goes on from the phase where the last one stopped.
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        Q_EMIT w->ui().ComboPort->activated(1);
        // This first tick of the second blink shows what a fourth tick of the first would have
        // shown. Had the phase started anew, the lamp would be 1 and the panel empty.
        w->connection().Timer2_Timer();
        QCOMPARE(lampShown(*w), 2);
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral("参数已改变，请重新建立网络连接！"));
    }

    // Typing into a port box keeps what is typed, and Enter there is no pick from the list.
    void typedPortStaysAsTypedAndDoesNotBlink()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        w->ui().ComboPort->setEditText(QString::number(peer.serverPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        const QString before = w->ui().StatusBar1->panelText(1);

        // The list contains 1020, so typing 102 is the case where a completing box would add the
        // last digit.
        w->ui().ComboPort->lineEdit()->clear();
        QTest::keyClicks(w->ui().ComboPort->lineEdit(), QStringLiteral("102"));
        QCOMPARE(w->ui().ComboPort->currentText(), QStringLiteral("102")); // not completed to 1020
        QTest::keyClicks(w->ui().ComboPort->lineEdit(), QStringLiteral("3"));
        QTest::keyClick(w->ui().ComboPort->lineEdit(), Qt::Key_Return);
        QCOMPARE(w->ui().ComboPort->currentText(), QStringLiteral("1023"));
        QVERIFY(!w->ui().Timer2->Enabled());
        QCOMPARE(w->ui().StatusBar1->panelText(1), before);

        // One notch of the wheel downwards, which in a plain combo box selects the next entry and
        // reports it as a pick. Here it must change neither the text nor the blink timer.
        QWheelEvent wheel(QPointF(5, 5), w->ui().ComboPort->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->ui().ComboPort, &wheel);
        QCOMPARE(w->ui().ComboPort->currentText(), QStringLiteral("1023"));
        QVERIFY(!w->ui().Timer2->Enabled());
    }

    void pickWithoutConnectionDoesNotBlink_data()
    {
        // In client mode nothing has been opened, and an open UDP socket has no connection to
        // renew. The request to reconnect makes sense in neither case.
        QTest::addColumn<int>("mode");
        QTest::newRow("closed client") << 0;
        QTest::newRow("open udp") << 2;
    }

    void pickWithoutConnectionDoesNotBlink()
    {
        QFETCH(int, mode);
        selectMode(mode);
        if (mode == 2) {
            w->ui().ComboPort->setEditText(QString::number(freeUdpPort()));
            w->ui().ComboPortLocal->setEditText(QString::number(freeUdpPort()));
            w->ui().CmdOpenPort->click();
        }
        // Taken after the optional opening, so it is the closed text in one row and the UDP text
        // in the other, and the pick must leave either as it is.
        const QString before = w->ui().StatusBar1->panelText(1);
        Q_EMIT w->ui().ComboPort->activated(0);
        QVERIFY(!w->ui().Timer2->Enabled());
        QCOMPARE(w->ui().StatusBar1->panelText(1), before);
    }

    void closingTheWindowClosesTheLinkSilently()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        w->ui().ComboPort->setEditText(QString::number(peer.serverPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return peer.hasPendingConnections(); }));
        QTcpSocket *s = peer.nextPendingConnection();
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected; }));
        QVERIFY(w->close());
        QVERIFY(waitFor([&] { return s->state() == QAbstractSocket::UnconnectedState || s->atEnd(); }));
        // waitForDisconnected() returns false when the socket is already unconnected, so that
        // state is accepted as well.
        QVERIFY(s->waitForDisconnected(2000) || s->state() == QAbstractSocket::UnconnectedState);
        QVERIFY(rec->messages.isEmpty());
    }

    void udpErrorLeavesUdpOpenTrue()
    {
        selectMode(2);
        w->ui().ComboPort->setEditText(QString::number(freeUdpPort()));
        w->ui().ComboPortLocal->setEditText(QString::number(freeUdpPort()));
        w->ui().CmdOpenPort->click();
        QVERIFY(w->connection().udpOpen());
        w->connection().Winsock1_Error(10054, QStringLiteral("reset"));
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral("错误10054:reset"));
        QCOMPARE(w->ui().CmdOpenPort->text(), QStringLiteral("开启UDP"));
        // After an error udpOpen() stays true while the caption already offers to open, so the
        // flag alone does not tell whether the socket is open. The next press must open and not
        // close.
        QVERIFY(w->connection().udpOpen());
        // The next press opens again, since the socket is closed.
        w->ui().CmdOpenPort->click();
        QCOMPARE(w->ui().CmdOpenPort->text(), QStringLiteral("关闭UDP"));
    }
};

// Supplies main() with an application object, which the widgets need, and runs the private slots
// as tests. A slot ending in _data is not a test but fills the table for the slot of the same
// name.
QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
