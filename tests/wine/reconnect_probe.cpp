// Tries the TCP client's reconnect against a peer whose close arrives just before its
// listener goes away (tests/wine/close_at_exit_peer.py, started by
// scripts/wine-reconnect.sh): the real main window, offscreen, clicks 连接网络, the peer
// accepts and closes, the window reconnects and the refusal must end the try in the
// failure row. A try that shows anything else when its time is up is a hang; the probe
// prints what the window showed then. The tries keep step with the peer's rounds through
// the files `ready` and `done` in DIR (see the peer).
//
//     reconnect_probe PORT TRIES SECONDS DIR
#include "app/frmMain.h"
#include "net/Winsock.h"
#include "platform/IpAddressEdit.h"
#include "platform/MsgBox.h"
#include "platform/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QPushButton>
#include <QTcpSocket>

#include <cstdio>

namespace {

bool waitFor(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

int readNumber(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

void writeNumber(const QString &path, int n)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(n));
        f.commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Loopback only, whatever the window is given.
    Winsock::setLoopbackOnly(true);
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: reconnect_probe PORT TRIES SECONDS DIR\n");
        return 2;
    }
    const int port = QString::fromLatin1(argv[1]).toInt();
    const int tries = qBound(1, QString::fromLatin1(argv[2]).toInt(), 200);
    const int seconds = qBound(1, QString::fromLatin1(argv[3]).toInt(), 120);
    const QString dir = QString::fromLocal8Bit(argv[4]);
    QStringList messages;
    setMsgBoxHook([&](const QString &t) { messages << t; });

    frmMain w;
    w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w.ui().ComboPort->setEditText(QString::number(port));
    w.show();
    int hangs = 0;
    for (int t = 1; t <= tries; ++t) {
        if (!waitFor([&] { return readNumber(dir + QStringLiteral("/ready")) >= t; }, 30000)) {
            std::printf("try %2d: the peer does not listen\n", t);
            return 2;
        }
        messages.clear();
        QElapsedTimer clock;
        clock.start();
        bool accepted = false;
        QObject::connect(w.ui().Winsock1, &Winsock::Connected, &w, [&] { accepted = true; },
                         Qt::SingleShotConnection);
        w.ui().CmdOpenPort->click();
        const bool failed = waitFor([&] {
            return w.ui().StatusBar1->panelText(1).startsWith(QStringLiteral("错误"))
                   && w.ui().CmdOpenPort->text() == QStringLiteral("连接网络");
        }, seconds * 1000);
        const QString panel = w.ui().StatusBar1->panelText(1);
        if (failed) {
            std::printf("try %2d: failure row after %5lld ms: %s\n", t, clock.elapsed(), panel.toUtf8().constData());
        } else {
            ++hangs;
            std::printf("try %2d: HANG after %d s: panel 1 \"%s\", state %d, button \"%s\", send menu %s, "
                        "connected event %s, %lld sockets\n",
                        t, seconds, panel.toUtf8().constData(), w.ui().Winsock1->State(),
                        w.ui().CmdOpenPort->text().toUtf8().constData(), w.ui().sending->isEnabled() ? "on" : "off",
                        accepted ? "seen" : "not seen",
                        qlonglong(w.ui().Winsock1->findChildren<QTcpSocket *>().size()));
            // Out of it as a user gets out: 断开网络, then the next try's 连接网络.
            w.ui().CmdOpenPort->click();
        }
        std::fflush(stdout);
        // The next try starts from the closed look.
        if (w.ui().CmdOpenPort->text() != QStringLiteral("连接网络"))
            w.ui().CmdOpenPort->click();
        writeNumber(dir + QStringLiteral("/done"), t);
    }
    std::printf("%d of %d tries hung\n", hangs, tries);
    return hangs == 0 ? 0 : 1;
}
