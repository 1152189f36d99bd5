// What a TCP link that ends does to what the window had taken to send, on a real main window
// with loopback peers: after the peer's half-close the rest still goes while the peer reads
// (or the user is told how much of the file went), the button closes such a link for good,
// and after a reset the sent total claims no byte that never reached the system, whatever
// the send path.
#include "support/LoopbackLink.h"
#include "support/TestSupport.h"

#include "platform/CommonDialog.h"
#include "platform/IntervalTimer.h"
#include "platform/StatusBar.h"
#include "transfer/StatusCounters.h"
#include "app/frmMain.h"
#include "dialogs/frmCycFile.h"
#include "dialogs/frmSendStr.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>

namespace {

// Replaces a line edit's text by typing.
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClicks(e, text);
}

int ioctlCount(qintptr fd, unsigned long request)
{
    int n = 0;
    return ::ioctl(int(fd), request, &n) == 0 ? n : -1;
}

} // namespace

class tst_LinkEnd : public QObject {
    Q_OBJECT

public:
    enum Path { Manual, Automatic, Realtime, File, FileAndManual, FileThenClose, StringDialog, FileDialog };
    Q_ENUM(Path)
    enum Peer { ReadsOn, StopsReading, Resets };
    Q_ENUM(Peer)
    enum Side { TcpClient, TcpServer };
    Q_ENUM(Side)

private:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<QTcpServer> server;
    QTcpSocket *peer = nullptr;
    std::unique_ptr<QTcpSocket> client; // the peer when the window is the server
    std::unique_ptr<frmSendStr> strDlg;
    std::unique_ptr<frmCycFile> fileDlg;
    QTemporaryDir dir;
    QString chosen;
    QByteArray got;

    QString writeFile(const QString &name, const QByteArray &bytes) { return writeFileIn(dir.path(), name, bytes); }

    // The window as TCP client of a loopback peer whose system receive buffer has a fixed
    // size, so that what the peer does not read soon backs up into the window.
    bool connectToPeer(int receiveBuffer)
    {
        server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, 0))
            return false;
        // Taken on by the accepted connection.
        ::setsockopt(int(server->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        w->ui().ComboPort->setEditText(QString::number(server->serverPort()));
        w->ui().CmdOpenPort->click();
        if (!waitFor([&] { return w->ui().sending->isEnabled() && server->hasPendingConnections(); }))
            return false;
        peer = server->nextPendingConnection();
        if (!peer)
            return false;
        // The peer takes from its system buffer only what the test reads.
        peer->setReadBufferSize(receiveBuffer);
        return true;
    }

    // The window as TCP server of a loopback client with a fixed system receive buffer, as
    // connectToPeer; `local` is the port the window listens on.
    bool serveClient(int receiveBuffer, quint16 &local)
    {
        w->ui().OptionTCPS->setChecked(true);
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            local = probe.serverPort();
        }
        w->ui().ComboPortLocal->setEditText(QString::number(local));
        w->ui().CmdOpenPort->click();
        if (w->ui().Winsock1->State() != Winsock::sckListening)
            return false;
        // The buffer is set before the connection is made, so the handshake announces it.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(local);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        client = std::make_unique<QTcpSocket>();
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0 || !client->setSocketDescriptor(fd)) {
            ::close(fd);
            return false;
        }
        peer = client.get();
        peer->setReadBufferSize(receiveBuffer);
        return waitFor([&] { return w->ui().sending->isEnabled(); });
    }

    // The window's end of the link.
    QTcpSocket *windowSocket() const
    {
        const auto sockets = w->ui().Winsock1->findChildren<QTcpSocket *>();
        for (QTcpSocket *s : sockets) {
            if (s->state() == QAbstractSocket::ConnectedState)
                return s;
        }
        return nullptr;
    }

    qint64 total() const { return w->counters().sendTotal(); }

    void openFileDialog(const QString &path, const char *interval, const char *count)
    {
        fileDlg = std::make_unique<frmCycFile>(w.get(), w->repeatLink());
        fileDlg->show();
        chosen = path;
        fileDlg->CmdBrowse->click();
        retype(fileDlg->TxtInterval, QString::fromLatin1(interval));
        retype(fileDlg->TxtCount, QString::fromLatin1(count));
        fileDlg->CmdStartFile->click();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init()
    {
        rec = std::make_unique<MsgRecorder>();
        CommonDialog::setHook([this](const CommonDialog &) { return chosen; });
        w = std::make_unique<frmMain>();
        // Never the design default host: every test talks to loopback only.
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w->show();
        got.clear();
    }

    void cleanup()
    {
        strDlg.reset();
        fileDlg.reset();
        w.reset();
        server.reset();
        client.reset();
        peer = nullptr;
        CommonDialog::setHook({});
        rec.reset();
    }

    void halfCloseLetsWhatWasTakenGo_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<Peer>("after");
        for (Path p : {File, FileAndManual, FileThenClose, FileDialog}) {
            for (Peer a : {ReadsOn, StopsReading, Resets}) {
                const QByteArray name = QByteArray(QMetaEnum::fromType<Path>().valueToKey(p)) + ", peer "
                                        + QMetaEnum::fromType<Peer>().valueToKey(a);
                QTest::newRow(name.constData()) << p << a;
            }
        }
    }

    // The peer shuts its sending side after some MiB of a file: while it reads on, the whole
    // file (and what was sent behind it) still reaches it before the window reconnects; if it
    // stops reading or resets, the user is told how much of the file went, and the total
    // shows exactly that. A link the user has closed (断开网络) goes the same way, without the
    // reconnect.
    void halfCloseLetsWhatWasTakenGo()
    {
        QFETCH(Path, path);
        QFETCH(Peer, after);
        // Far more than the system buffers of both ends and the window's own hold together.
        const QByteArray file = noise(16 << 20, 11);
        const QString filePath = writeFile(QStringLiteral("half.bin"), file);
        QVERIFY(!filePath.isEmpty());
        QVERIFY(connectToPeer(256 << 10));
        QByteArray expected = file;
        QStringList messages;
        if (path == FileDialog) {
            openFileDialog(filePath, "1", "1");
            QVERIFY(waitFor([&] { return fileDlg->State() == RepeatDialog::RunState::Ready; }));
        } else {
            chosen = filePath;
            w->ui().sending->trigger();
            messages << filePath;
            if (path == FileAndManual) {
                QTest::keyClicks(w->ui().TxtSend, QStringLiteral("after"));
                w->ui().CmdSend->click();
                expected += "after";
            }
            if (path == FileThenClose) {
                w->ui().CmdOpenPort->click();
                QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
            }
        }
        QCOMPARE(rec->messages, messages);

        const int fd = int(peer->socketDescriptor());
        QVERIFY(waitFor([&] {
            got += peer->readAll();
            return got.size() >= (2 << 20);
        }, 30000));
        QCOMPARE(::shutdown(fd, SHUT_WR), 0);

        if (after == ReadsOn) {
            // The window closes its side once everything has gone, then reconnects.
            QVERIFY(waitFor([&] {
                got += peer->readAll();
                return peer->state() == QAbstractSocket::UnconnectedState;
            }, 30000));
            got += peer->readAll();
            QCOMPARE(got.size(), expected.size());
            QVERIFY(got == expected);
            QTRY_COMPARE(total(), qint64(expected.size()));
            if (path != FileThenClose)
                QVERIFY(waitFor([&] { return server->hasPendingConnections(); }));
            QCOMPARE(rec->messages, messages);
            return;
        }

        if (after == Resets) {
            // Once the window has taken the close in, while it is still sending what it had
            // taken.
            if (path != FileThenClose)
                QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckClosing; }));
            QVERIFY(waitFor([&] {
                got += peer->readAll();
                return got.size() >= (4 << 20);
            }, 30000));
            resetLink(peer);
        }
        // Told without blocking (the recorder stands in for the message box).
        QVERIFY2(waitFor([&] { return rec->messages.size() == messages.size() + 1; }, 20000),
                 qPrintable(rec->messages.join(QLatin1Char('|'))));
        const qint64 sent = total();
        QCOMPARE(rec->last(), MsgFileCut(sent));
        QVERIFY(sent >= got.size() && sent < file.size());
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(sent));
        if (after == StopsReading) {
            // What had reached the system still comes once the peer reads again.
            QVERIFY(waitFor([&] {
                got += peer->readAll();
                return peer->state() == QAbstractSocket::UnconnectedState;
            }, 30000));
            got += peer->readAll();
            QCOMPARE(got.size(), sent);
        }
        QVERIFY(got == file.left(got.size()));
        if (path != FileThenClose)
            QVERIFY(waitFor([&] { return server->hasPendingConnections(); }));
    }

    void closeWhileDrainingStaysClosed_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("openCaption");
        QTest::addColumn<QString>("closedCaption");
        QTest::newRow("TCP Client") << TcpClient << QStringLiteral("断开网络") << QStringLiteral("连接网络");
        QTest::newRow("TCP Server") << TcpServer << QStringLiteral("停止监听") << QStringLiteral("开始监听");
    }

    // The peer half-closes during a file and the window, with much of it still to send,
    // shows the link up while the rest goes out. The button then closes the link as it
    // closes a connected one: the closed look at once, no reconnect (nor listening again)
    // when the rest has gone, and the peer still gets the file, or as much of it as the
    // bound let go, which the user is told.
    void closeWhileDrainingStaysClosed()
    {
        QFETCH(Side, side);
        QFETCH(QString, openCaption);
        QFETCH(QString, closedCaption);
        const QByteArray file = noise(16 << 20, 12);
        chosen = writeFile(QStringLiteral("drain.bin"), file);
        QVERIFY(!chosen.isEmpty());
        quint16 local = 0;
        if (side == TcpClient)
            QVERIFY(connectToPeer(256 << 10));
        else
            QVERIFY(serveClient(256 << 10, local));
        w->ui().sending->trigger();
        QCOMPARE(rec->messages, QStringList{chosen});
        QVERIFY(waitFor([&] {
            got += peer->readAll();
            return got.size() >= (2 << 20);
        }, 30000));
        QCOMPARE(::shutdown(int(peer->socketDescriptor()), SHUT_WR), 0);

        // The peer reads nothing meanwhile, so the rest of the file still waits to go when
        // the window takes the close in.
        QVERIFY(waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckClosing; }, 10000));
        QCOMPARE(w->ui().CmdOpenPort->text(), openCaption);
        w->ui().CmdOpenPort->click();
        const auto closedLook = [&] {
            return w->ui().Winsock1->State() == Winsock::sckClosed
                   && w->ui().StatusBar1->panelText(1) == QStringLiteral(" 网络已断开  ")
                   && w->ui().CmdOpenPort->text() == closedCaption && !w->ui().sending->isEnabled()
                   && !w->ui().repeatSend->isEnabled() && w->ui().OptionTCPC->isEnabled()
                   && w->ui().OptionTCPS->isEnabled() && w->ui().OptionUDP->isEnabled();
        };
        QCOMPARE(w->ui().StatusBar1->panelText(1), QStringLiteral(" 网络已断开  "));
        QCOMPARE(w->ui().CmdOpenPort->text(), closedCaption);
        QVERIFY(closedLook());

        // The rest goes on out; the window closes its side once it has gone.
        QVERIFY(waitFor([&] {
            got += peer->readAll();
            return peer->state() == QAbstractSocket::UnconnectedState;
        }, 30000));
        got += peer->readAll();
        QVERIFY(got == file.left(got.size()));
        QTRY_COMPARE(total(), qint64(got.size()));
        if (got.size() < file.size()) {
            QVERIFY(waitFor([&] { return rec->messages.size() == 2; }));
            QCOMPARE(rec->last(), MsgFileCut(got.size()));
        }

        // Nothing opens again after the end of the link, and the closed look stays.
        QVERIFY(!waitFor([&] { return !closedLook() || (server && server->hasPendingConnections()); }, 2000));
        QVERIFY(closedLook());
        if (side == TcpClient) {
            QVERIFY(!server->hasPendingConnections());
        } else {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, local);
            QVERIFY(waitFor([&] { return probe.state() == QAbstractSocket::UnconnectedState; }));
            QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
        }
        QCOMPARE(rec->messages.size(), got.size() < file.size() ? 2 : 1);
    }

    void resetTakesBackWhatNeverLeft_data()
    {
        QTest::addColumn<Path>("path");
        for (Path p : {Manual, Automatic, Realtime, File, StringDialog, FileDialog})
            QTest::newRow(QMetaEnum::fromType<Path>().valueToKey(p)) << p;
    }

    // The peer reads nothing, the window goes on sending until its own buffers hold bytes,
    // and the peer resets: the sent total ends at what the window had written to the system
    // (what waits in the peer's and the window's system buffers), never above it.
    void resetTakesBackWhatNeverLeft()
    {
        QFETCH(Path, path);
        QVERIFY(connectToPeer(4096));
        const QString text(1000, QLatin1Char('a'));
        // Bytes still in the program: the condition the reset waits for.
        const auto backedUp = [&] {
            QTcpSocket *s = windowSocket();
            return s && s->bytesToWrite() > 0;
        };
        switch (path) {
        case Manual:
            QTest::keyClicks(w->ui().TxtSend, text);
            for (int i = 0; i < 20000 && !backedUp(); ++i) {
                w->ui().CmdSend->click();
                QCoreApplication::processEvents();
            }
            break;
        case Automatic:
            QTest::keyClicks(w->ui().TxtSend, text);
            retype(w->ui().TxtInterval, QStringLiteral("1"));
            w->ui().CheckInterval->click();
            break;
        case Realtime:
            QApplication::clipboard()->setText(QString(20000, QLatin1Char('b')));
            w->ui().Check1->click();
            for (int i = 0; i < 300 && !backedUp(); ++i) {
                QTest::keyClick(w->ui().TxtSend, Qt::Key_V, Qt::ControlModifier);
                w->ui().CmdClearS->click();
                QCoreApplication::processEvents();
            }
            break;
        case File:
            chosen = writeFile(QStringLiteral("reset.bin"), noise(16 << 20, 5));
            w->ui().sending->trigger();
            break;
        case StringDialog:
            strDlg = std::make_unique<frmSendStr>(w.get(), w->repeatLink());
            strDlg->show();
            QTest::keyClicks(strDlg->TxtCycStr, text);
            retype(strDlg->TxtInterval, QStringLiteral("1"));
            retype(strDlg->TxtCount, QStringLiteral("100000"));
            strDlg->CmdStartStr->click();
            break;
        case FileDialog:
            openFileDialog(writeFile(QStringLiteral("cyc.bin"), noise(1 << 20, 6)), "1", "1000");
            break;
        default:
            QFAIL("not a path of this test");
        }
        QVERIFY(waitFor([&] { return backedUp() && total() > 0; }, 20000));

        // With no event handled in between, so the window writes nothing more: what it has
        // written to the system waits in the two system buffers or was taken by the peer
        // (bytes on their way count on both sides, so this bounds it from above).
        QTcpSocket *s = windowSocket();
        const int inPeer = ioctlCount(peer->socketDescriptor(), FIONREAD);
        const int inWindow = ioctlCount(s->socketDescriptor(), SIOCOUTQ);
        QVERIFY(inPeer >= 0 && inWindow >= 0);
        const qint64 written = qint64(inPeer) + inWindow + peer->bytesAvailable();
        resetLink(peer);

        QVERIFY(waitFor([&] {
            return !rec->messages.filter(QStringLiteral("错误10054")).isEmpty();
        }, 10000));
        // The sends that keep going find the link down and stop.
        w->ui().CheckInterval->setChecked(false);
        if (strDlg)
            strDlg->Timer1->setEnabled(false);
        if (fileDlg)
            fileDlg->Timer1->setEnabled(false);
        QCoreApplication::processEvents();
        QVERIFY(total() <= written);
        QVERIFY(total() >= inPeer + peer->bytesAvailable());
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(total()));
    }
};

QTEST_MAIN(tst_LinkEnd)
#include "tst_linkend.moc"
