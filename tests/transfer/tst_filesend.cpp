// The one-shot file send on a real main window with loopback peers; the file dialog is
// replaced through its test hook.
#include "support/LoopbackLink.h"
#include "support/TestSupport.h"

#include "platform/CommonDialog.h"
#include "platform/IpAddressEdit.h"
#include "platform/StatusBar.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "transfer/StatusCounters.h"
#include "codec/Encoding.h"
#include "dialogs/frmCycFile.h"
#include "net/Winsock.h"
#include "net/WinsockErrors.h"
#include "transfer/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QNetworkDatagram>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QStorageInfo>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#include <functional>
#include <memory>

namespace {

const QByteArray Marker("\x02#end#\x03");

quint16 freePort(bool udp)
{
    if (udp) {
        QUdpSocket s;
        s.bind(QHostAddress::LocalHost, 0);
        return s.localPort();
    }
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

constexpr qint64 MiB = 1 << 20;
// What may wait in a link's send queue before the socket takes no more.
constexpr qint64 QueueBound = 64 * MiB;

// Whether `text` is the message `told` gives for the socket's refusal because too much
// waits to go, naming at least the queue's bound as waiting.
bool toldQueueFull(const QString &text, const std::function<QString(const QString &)> &told)
{
    const QString model = told(socketFailureText(SocketFailure::SendQueueFull, {QStringLiteral("NNN")}));
    QString pattern = QRegularExpression::escape(model);
    pattern.replace(QStringLiteral("NNN"), QStringLiteral("([0-9]+)"));
    const QRegularExpression re(QLatin1Char('^') + pattern + QLatin1Char('$'));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() && m.captured(1).toLongLong() >= QueueBound;
}

// Whether `text` is the message of one file cut short, whatever went of it.
bool isFileCut(const QString &text)
{
    static const QRegularExpression sent(QStringLiteral("已发送 ([0-9]+) 字节"));
    const QRegularExpressionMatch m = sent.match(text);
    return m.hasMatch() && text == MsgFileCut(m.captured(1).toLongLong());
}

// What the dialog was asked to show.
struct DialogSeen {
    bool shown = false;
    QString title, filter;
    int filterIndex = 0, flags = 0;
    bool cancelError = false;
};

} // namespace

class tst_FileSend : public QObject {
    Q_OBJECT

public:
    // What fills the link's queue before the refused file: files chosen with nothing between,
    // files chosen as the link drains, or texts sent by hand.
    enum Filler { FilesAtOnce, FilesWhileDraining, Texts };
    Q_ENUM(Filler)

private:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<QTcpServer> server;
    std::unique_ptr<QTcpSocket> client;
    QTcpSocket *peer = nullptr;
    QByteArray got;
    QTemporaryDir dir;
    QString chosen;
    DialogSeen seen;

    QString writeFile(const QString &name, const QByteArray &bytes) { return writeFileIn(dir.path(), name, bytes); }
    // The chosen path as the message shows it, in the system's separators.
    QString shown() const { return QDir::toNativeSeparators(chosen); }

    // TCP, connected to a loopback peer: the window as client, or as server.
    bool connectTcp(bool asServer)
    {
        if (asServer) {
            w->ui().OptionTCPS->setChecked(true);
            const quint16 port = freePort(false);
            w->ui().ComboPortLocal->setEditText(QString::number(port));
            w->ui().CmdOpenPort->click();
            client = std::make_unique<QTcpSocket>();
            client->connectToHost(QHostAddress::LocalHost, port);
            peer = client.get();
            return waitFor([&] { return w->ui().Winsock1->State() == Winsock::sckConnected && w->ui().sending->isEnabled(); });
        }
        server = std::make_unique<QTcpServer>();
        // Connected, and the connected look (the menu item enabled) shown.
        peer = connectAsClient(*w, *server, [&] { return w->ui().sending->isEnabled(); });
        return peer != nullptr;
    }

    // Everything the TCP peer has received so far, closed by a marker sent after it.
    QByteArray received()
    {
        w->ui().Winsock1->SendData(Marker);
        waitFor([&] {
            got += peer->readAll();
            return got.endsWith(Marker);
        }, 30000);
        if (!got.endsWith(Marker))
            return QByteArrayLiteral("<marker never arrived>");
        QByteArray out = got.chopped(Marker.size());
        got.clear();
        return out;
    }

    bool connectToSlowPeer(qint64 readBuffer = 4096)
    {
        server = std::make_unique<QTcpServer>();
        peer = ::connectToSlowPeer(*w, *server, readBuffer);
        return peer != nullptr;
    }

    // Chooses a new file of these bytes with the menu item, as the user does.
    // Chooses and sends a new file; returns its path as the message shows it.
    QString sendFile(const QString &name, const QByteArray &bytes)
    {
        chosen = writeFile(name, bytes);
        w->ui().sending->trigger();
        return shown();
    }

    QStringList cutMessages() const { return rec->messages.filter(QStringLiteral("连接已断开")); }

    void expectNothingSent()
    {
        QCOMPARE(received(), QByteArray());
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init()
    {
        rec = std::make_unique<MsgRecorder>();
        seen = {};
        chosen.clear();
        CommonDialog::setHook([this](const CommonDialog &d) {
            seen = {true, d.DialogTitle, d.Filter, d.FilterIndex, d.Flags, d.CancelError};
            return chosen;
        });
        w = std::make_unique<frmMain>();
        // Never the design default host: every test talks to loopback only.
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w->show();
        got.clear();
    }

    void cleanup()
    {
        w.reset();
        client.reset();
        server.reset();
        peer = nullptr;
        CommonDialog::setHook({});
        rec.reset();
    }

    void fileGoesOutUnchanged_data()
    {
        QTest::addColumn<bool>("asServer");
        QTest::addColumn<bool>("hexAndUnicode");
        QTest::newRow("client") << false << false;
        QTest::newRow("server") << true << false;
        QTest::newRow("client, hex send and Unicode on") << false << true;
    }

    void fileGoesOutUnchanged()
    {
        QFETCH(bool, asServer);
        QFETCH(bool, hexAndUnicode);
        const QByteArray bytes = noise(1 << 20, 7) + QByteArray(100, '\0') + "41 42";
        chosen = writeFile(QStringLiteral("data.bin"), bytes);
        QVERIFY(!chosen.isEmpty());
        QVERIFY(connectTcp(asServer));
        if (hexAndUnicode) {
            w->ui().CheckSend->click();
            w->ui().Unicode->trigger();
        }
        QVERIFY(w->counters().addSent(5 - w->counters().sendTotal()));
        QVERIFY(w->ui().sending->isEnabled());
        w->ui().sending->trigger();

        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("请选择文件"));
        QCOMPARE(seen.filter, QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt|"));
        QCOMPARE(seen.filterIndex, 2);
        QCOMPARE(seen.flags, 4);
        QVERIFY(seen.cancelError);
        QCOMPARE(rec->messages, QStringList{shown()});
        // The total follows the file into the socket and ends at its length.
        QTRY_COMPARE(w->counters().sendTotal(), 5 + qint32(bytes.size()));
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(5 + bytes.size()));
        const QByteArray all = received();
        QCOMPARE(all.size(), bytes.size());
        QVERIFY(all == bytes);
    }

    void largeFileGoesOutWhole()
    {
        // 200 MiB, compared at the peer by length and digest as it streams in.
        const qsizetype chunk = 1 << 20;
        const int chunks = 200;
        if (QStorageInfo(dir.path()).bytesAvailable() < qint64(chunk) * chunks * 3)
            QSKIP("not enough free disk space for the 200 MiB file");
        QCryptographicHash want(QCryptographicHash::Sha1);
        chosen = dir.filePath(QStringLiteral("large.bin"));
        {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < chunks; ++i) {
                const QByteArray b = noise(chunk, quint32(i));
                want.addData(b);
                QCOMPARE(f.write(b), qint64(chunk));
            }
        }
        QVERIFY(connectTcp(false));
        w->ui().sending->trigger();
        QCOMPARE(rec->messages, QStringList{shown()});

        QCryptographicHash have(QCryptographicHash::Sha1);
        qint64 count = 0;
        QVERIFY(waitFor([&] {
            const QByteArray b = peer->readAll();
            have.addData(b);
            count += b.size();
            return count >= chunk * chunks;
        }, 120000));
        QCOMPARE(count, qint64(chunk * chunks));
        QTRY_COMPARE(w->counters().sendTotal(), qint32(chunk * chunks));
        QCOMPARE(have.result(), want.result());
        QFile::remove(chosen);
    }

    // Texts sent before and after the file go out around it, in order, while the file
    // streams; the total counts all three.
    void sendsAroundTheFileKeepTheirOrder()
    {
        const QByteArray bytes = noise(12 << 20, 3);
        chosen = writeFile(QStringLiteral("middle.bin"), bytes);
        QVERIFY(!chosen.isEmpty());
        QVERIFY(connectTcp(false));
        w->ui().TxtSend->setPlainText(QStringLiteral("before"));
        w->ui().CmdSend->click();
        w->ui().sending->trigger();
        // Far more than the socket takes at once is still queued from the file.
        w->ui().TxtSend->setPlainText(QStringLiteral("after"));
        w->ui().CmdSend->click();
        QCOMPARE(rec->messages, QStringList{shown()});
        const QByteArray all = received();
        QCOMPARE(all.size(), 6 + bytes.size() + 5);
        QVERIFY(all == "before" + bytes + "after");
        QTRY_COMPARE(w->counters().sendTotal(), qint32(6 + bytes.size() + 5));
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(w->counters().sendTotal()));
    }

    // Closing the link right after the click lets the rest of the file go out; the total
    // still ends at the file's length.
    void closingLetsTheFileFinish()
    {
        const QByteArray bytes = noise(24 << 20, 9);
        chosen = writeFile(QStringLiteral("closing.bin"), bytes);
        QVERIFY(!chosen.isEmpty());
        QVERIFY(connectTcp(false));
        w->ui().sending->trigger();
        w->ui().CmdOpenPort->click();
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QVERIFY(waitFor([&] {
            got += peer->readAll();
            return peer->state() == QAbstractSocket::UnconnectedState;
        }, 30000));
        got += peer->readAll();
        QCOMPARE(got.size(), bytes.size());
        QVERIFY(got == bytes);
        QTRY_COMPARE(w->counters().sendTotal(), qint32(bytes.size()));
        QCOMPARE(rec->messages, QStringList{shown()});
    }

    void readFailsMidFile_data()
    {
        QTest::addColumn<qint64>("truncateTo");
        // Cut beyond what was handed to the socket at the click, and behind it.
        QTest::newRow("cut ahead of the send") << qint64((8 << 20) + 123);
        QTest::newRow("cut to nothing") << qint64(0);
    }

    // The file shrinks while it is being sent: the send stops where reading fails, the
    // user is told how many bytes went, and the total counts exactly those.
    void readFailsMidFile()
    {
        QFETCH(qint64, truncateTo);
        const QByteArray bytes = noise(32 << 20, 5);
        chosen = writeFile(QStringLiteral("shrinks.bin"), bytes);
        QVERIFY(!chosen.isEmpty());
        QVERIFY(connectTcp(false));
        w->ui().sending->trigger();
        QVERIFY(QFile::resize(chosen, truncateTo));
        const QByteArray all = received();
        QTRY_COMPARE(rec->messages.size(), 2);
        const qint32 sent = w->counters().sendTotal();
        QCOMPARE(rec->messages.last(), MsgFileReadFailed(sent));
        QVERIFY(sent >= truncateTo && sent < bytes.size());
        QCOMPARE(all.size(), sent);
        QVERIFY(all == bytes.left(sent));
        // Nothing more is counted afterwards.
        QTest::qWait(50);
        QCOMPARE(w->counters().sendTotal(), sent);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(sent));
    }

    void refusedOverUdp()
    {
        chosen = writeFile(QStringLiteral("udp.bin"), "payload");
        QUdpSocket udpPeer;
        QVERIFY(udpPeer.bind(QHostAddress::LocalHost, 0));
        w->ui().OptionUDP->setChecked(true);
        w->ui().ComboPort->setEditText(QString::number(udpPeer.localPort()));
        w->ui().ComboPortLocal->setEditText(QString::number(freePort(true)));
        w->ui().CmdOpenPort->click();
        QVERIFY(w->connection().udpOpen());
        QVERIFY(w->ui().sending->isEnabled());
        w->ui().sending->trigger();
        QCOMPARE(rec->messages, (QStringList{shown(), MsgNoConnection}));
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        // The first datagram to arrive is the marker sent after the refusal.
        w->ui().Winsock1->SendData(Marker);
        QVERIFY(waitFor([&] { return udpPeer.hasPendingDatagrams(); }));
        QCOMPARE(udpPeer.receiveDatagram().data(), Marker);
    }

    void cancelEndsSilently()
    {
        QVERIFY(connectTcp(false));
        chosen.clear();
        w->ui().sending->trigger();
        QVERIFY(seen.shown);
        QVERIFY(rec->messages.isEmpty());
        expectNothingSent();
    }

    void faultyFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size"); // -1: none made; -2: a folder; -3: a named pipe
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.bin" << qint64(-1) << MsgFileUnreadable;
        QTest::newRow("folder") << "folder" << qint64(-2) << MsgFileUnreadable;
#ifndef Q_OS_WIN
        // Opening a pipe would wait for a writer and hold the window. (Windows has no named
        // pipes among its files.)
        QTest::newRow("named pipe") << "pipe" << qint64(-3) << MsgFileUnreadable;
#endif
        QTest::newRow("empty") << "empty.bin" << qint64(0) << QString();
        // Sparse, so nothing of it is read or stored.
        QTest::newRow("past the 32-bit length") << "huge.bin" << (qint64(1) << 31) << MsgFileTooLong;
    }

    void faultyFiles()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        chosen = dir.filePath(name);
        if (size == -3) {
#ifndef Q_OS_WIN
            QVERIFY(::mkfifo(QFile::encodeName(chosen).constData(), 0600) == 0);
#endif
        } else if (size == -2) {
            QVERIFY(QDir(dir.path()).mkpath(name));
        } else if (size >= 0) {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
        }
        QVERIFY(connectTcp(false));
        w->ui().sending->trigger();
        QStringList expected{shown()};
        if (!message.isEmpty())
            expected << message;
        QCOMPARE(rec->messages, expected);
        expectNothingSent();
        if (size > 0)
            QFile::remove(chosen);
    }

    void chosenFileIsNeverDroppedSilently_data()
    {
        QTest::addColumn<Filler>("filler");
        QTest::addColumn<bool>("byDialog"); // the refused file is the repeat-file dialog's
        QTest::newRow("the fifth of five files chosen one after the other") << FilesAtOnce << false;
        QTest::newRow("a file chosen while the link drains") << FilesWhileDraining << false;
        QTest::newRow("a file behind a queue full of texts") << Texts << false;
        QTest::newRow("the repeat dialog's file behind files") << FilesAtOnce << true;
    }

    // A peer that stops reading: once as much as the queue holds waits to go, the socket
    // takes no further send, and the file the user chose next is told refused, with its
    // name and why; the socket takes nothing of it.
    void chosenFileIsNeverDroppedSilently()
    {
        QFETCH(Filler, filler);
        QFETCH(bool, byDialog);
        const QByteArray file = noise(16 * MiB, 21);
        QVERIFY(connectToSlowPeer());
        QStringList paths;
        const auto fileRefused = [&](const QString &reason) {
            return MsgFileRefused(QFileInfo(chosen).fileName(), reason);
        };
        const auto refusedHere = [&] {
            return toldQueueFull(rec->last(), [](const QString &r) { return MsgSendRefused(r); })
                   || toldQueueFull(rec->last(), fileRefused);
        };
        switch (filler) {
        case FilesAtOnce:
            // The socket has written nothing of them yet: four fill the queue exactly.
            for (int i = 1; i <= 4; ++i)
                paths << sendFile(QStringLiteral("f%1.bin").arg(i), file);
            QCOMPARE(rec->messages, paths);
            break;
        case FilesWhileDraining:
            // Between the choices the socket writes what the system takes; the peer's small
            // buffer and the window's own take less than a file, so the sixth at the latest
            // finds the queue full.
            for (int i = 1; i <= 6 && rec->messages == paths; ++i) {
                paths << sendFile(QStringLiteral("f%1.bin").arg(i), file);
                QCoreApplication::processEvents();
            }
            QVERIFY2(rec->messages.size() == paths.size() + 1, qPrintable(rec->messages.join(QLatin1Char('|'))));
            QVERIFY(refusedHere());
            QVERIFY(paths.size() >= 5);
            break;
        case Texts: {
            // The longest text a send takes, sent by hand until the socket refuses it.
            w->ui().TxtSend->setPlainText(QString(32767, QLatin1Char('t')));
            for (int i = 0; i < 2100 && rec->messages.isEmpty(); ++i)
                w->ui().CmdSend->click();
            QCOMPARE(rec->messages.size(), 1);
            QVERIFY(refusedHere());
            paths = rec->messages;
            break;
        }
        }
        // The socket's send numbers tell what it took.
        const quint64 taken = w->ui().Winsock1->lastSendId();

        if (!byDialog) {
            if (filler != FilesWhileDraining) {
                paths << sendFile(QStringLiteral("last.bin"), file);
                QCOMPARE(rec->messages.size(), paths.size() + 1);
            }
            QCOMPARE(rec->messages.mid(0, paths.size()), paths);
            QVERIFY2(toldQueueFull(rec->last(), fileRefused), qPrintable(rec->last()));
        } else {
            // The dialog's first tick may still find room, as the link drained meanwhile; the
            // second finds none, since one file is more than the system buffers take.
            frmCycFile dlg(w.get(), w->repeatLink());
            dlg.show();
            chosen = writeFile(QStringLiteral("cyc.bin"), file);
            dlg.CmdBrowse->click();
            dlg.TxtInterval->setText(QStringLiteral("1"));
            dlg.TxtCount->setText(QStringLiteral("3"));
            dlg.CmdStartFile->click();
            QVERIFY(waitFor([&] { return dlg.State() != RepeatDialog::RunState::Running; }, 10000));
            QCOMPARE(dlg.State(), RepeatDialog::RunState::Halted);
            QCOMPARE(rec->messages.size(), paths.size() + 1);
            const auto repeatRefused = [](const QString &r) {
                return MsgRepeatFileRefused(QStringLiteral("cyc.bin"), r);
            };
            QVERIFY2(toldQueueFull(rec->last(), repeatRefused), qPrintable(rec->last()));
            QVERIFY(dlg.RemainCount() >= 2);
            // The sends before the refused one were taken, the refused one not.
            QCOMPARE(w->ui().Winsock1->lastSendId(), taken + quint64(3 - dlg.RemainCount()));
            return;
        }
        QCOMPARE(w->ui().Winsock1->lastSendId(), taken);
    }

    void cutIsToldOnce_data()
    {
        QTest::addColumn<bool>("peerResets");
        QTest::newRow("断开网络, the link let go at its bound") << false;
        QTest::newRow("the peer resets") << true;
    }

    // Four files wait to go when the link ends: one message tells it, with what went of each
    // file and in all; the total ends at what went.
    void cutIsToldOnce()
    {
        QFETCH(bool, peerResets);
        if (peerResets)
            SKIP_UNLESS_RESETS_TOLD();
        const QByteArray file = noise(16 * MiB, 22);
        QVERIFY(connectToSlowPeer());
        QStringList paths;
        for (int i = 1; i <= 4; ++i)
            paths << sendFile(QStringLiteral("f%1.bin").arg(i), file);
        QCOMPARE(rec->messages, paths);
        // Some of the first file has gone into the system's buffers.
        QVERIFY(waitFor([&] { return w->counters().sendTotal() > 0; }));
        if (peerResets)
            resetLink(peer);
        else
            w->ui().CmdOpenPort->click();

        QVERIFY(waitFor([&] { return !cutMessages().isEmpty(); }, 15000));
        QCoreApplication::processEvents();
        QCOMPARE(cutMessages().size(), 1);
        const qint64 went = w->counters().sendTotal();
        QVERIFY(went > 0 && went < file.size());
        QList<PendingSends::Cut> cuts;
        for (int i = 1; i <= 4; ++i)
            cuts.append({QStringLiteral("f%1.bin").arg(i), 1, file.size(), i == 1 ? went : 0});
        QCOMPARE(cutMessages().first(), MsgFilesCut(cuts));
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(went));
    }

    // A file to a peer that does not read, 断开网络 (the link lingers to let it go), the
    // counters reset, a new link to a peer that reads and 20000 bytes sent there: when the
    // old link's end takes back what never left, the new count stays 20000.
    void counterResetStartsANewAccount()
    {
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(connectToSlowPeer());
        sendFile(QStringLiteral("old.bin"), noise(16 * MiB, 23));
        QVERIFY(waitFor([&] { return w->counters().sendTotal() > 0; }));
        w->ui().CmdOpenPort->click();
        QCOMPARE(w->ui().Winsock1->State(), qint16(Winsock::sckClosed));
        QTest::mouseClick(w->ui().StatusBar1->panel(4), Qt::LeftButton);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));

        QTcpServer reading;
        QTcpSocket *next = connectAsClient(*w, reading, [&] { return w->ui().sending->isEnabled(); });
        QVERIFY(next);
        w->ui().TxtSend->setPlainText(QString(20000, QLatin1Char('n')));
        w->ui().CmdSend->click();
        QByteArray arrived;
        QVERIFY(waitFor([&] {
            arrived += next->readAll();
            return arrived.size() >= 20000;
        }));
        QCOMPARE(arrived, QByteArray(20000, 'n'));
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:20000"));

        // The old link gives up at its bound and tells of the file it cut short.
        QVERIFY(waitFor([&] { return !cutMessages().isEmpty(); }, 15000));
        QCOMPARE(cutMessages().size(), 1);
        QVERIFY2(isFileCut(cutMessages().first()), qPrintable(cutMessages().first()));
        QCOMPARE(w->counters().sendTotal(), 20000);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:20000"));
    }

    // The counters are reset while a file is going out, with a text sent behind it: when the
    // link ends, of the file only what was counted since the reset can come off, and of the
    // text, counted before it, nothing. The count ends at what reached the peer beyond what
    // the file had counted before the reset.
    void fileAcrossAResetCountsInBoth()
    {
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QByteArray file = noise(32 * MiB, 24);
        QVERIFY(connectToSlowPeer(MiB));
        sendFile(QStringLiteral("across.bin"), file);
        QByteArray arrived;
        QVERIFY(waitFor([&] {
            arrived += peer->readAll();
            return arrived.size() >= 2 * MiB;
        }, 30000));
        const QString text(32767, QLatin1Char('x'));
        w->ui().TxtSend->setPlainText(text);
        w->ui().CmdSend->click();
        const qint64 fileBefore = w->counters().sendTotal() - text.size();
        QTest::mouseClick(w->ui().StatusBar1->panel(4), Qt::LeftButton);
        QCOMPARE(w->counters().sendTotal(), 0);

        // More of the file goes while the peer reads on, then the peer stops and the link is
        // closed: it lingers, then gives up.
        QVERIFY(waitFor([&] {
            arrived += peer->readAll();
            return arrived.size() >= 16 * MiB;
        }, 30000));
        w->ui().CmdOpenPort->click();
        QVERIFY(waitFor([&] { return !cutMessages().isEmpty(); }, 15000));
        // What had reached the system comes to the peer still.
        QVERIFY(waitFor([&] {
            arrived += peer->readAll();
            return peer->state() == QAbstractSocket::UnconnectedState;
        }, 30000));
        arrived += peer->readAll();
        QVERIFY(arrived == file.left(arrived.size()));
        QVERIFY(arrived.size() > fileBefore);
        QCOMPARE(w->counters().sendTotal(), arrived.size() - fileBefore);
        QCOMPARE(cutMessages(), QStringList{MsgFileCut(arrived.size())});
    }
};

QTEST_MAIN(tst_FileSend)
#include "tst_filesend.moc"
