// Send-path figures on a real main window against a loopback sink:
//   filesend  the one-shot file send, MB/s from the menu click to the last byte received
//   autosend  automatic sends achieved per second at 1 ms and 10 ms against the nominal rate
#include "Bench.h"

#include "app/CommonDialog.h"
#include "app/IpAddressEdit.h"
#include "app/frmMain.h"
#include "net/Winsock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A main window connected as TCP client to a loopback sink that counts what arrives.
struct Link {
    frmMain w;
    QTcpServer server;
    QTcpSocket *sink = nullptr;
    qint64 received = 0;

    bool open()
    {
        w.ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        w.ComboPort->setEditText(QString::number(server.serverPort()));
        w.CmdOpenPort->click();
        QDeadlineTimer deadline(5000);
        while (!(w.Winsock1->State() == Winsock::sckConnected && w.sending->isEnabled()
                 && server.hasPendingConnections())) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        sink = server.nextPendingConnection();
        sink->setReadBufferSize(0);
        QObject::connect(sink, &QTcpSocket::readyRead, sink, [this] { received += sink->readAll().size(); });
        return true;
    }

    // Runs the event loop until `bytes` have arrived or the time is up.
    bool drainUntil(qint64 bytes, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (received < bytes) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};

void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void BenchFileSend()
{
    const qint64 size = qint64(200) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.bin"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            std::printf("  cannot write %s\n", qPrintable(path));
            return;
        }
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        QRandomGenerator g(1);
        for (qint64 done = 0; done < size; done += chunk.size()) {
            g.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
            f.write(chunk);
        }
    }
    CommonDialog::SetHook([&](const CommonDialog &) { return path; });
    std::printf("  file %lld MiB, TCP loopback, 5 runs (file in the page cache)\n", static_cast<long long>(size >> 20));
    std::vector<double> rates;
    for (int run = 0; run < 5; ++run) {
        Link link;
        if (!link.open()) {
            std::printf("  no loopback link\n");
            break;
        }
        QElapsedTimer t;
        t.start();
        link.w.sending->trigger();
        const double inClick = t.nsecsElapsed() / 1e6;
        const bool whole = link.drainUntil(size, 120000);
        const double total = t.nsecsElapsed() / 1e6;
        const double mbs = (size / 1e6) / (total / 1e3);
        rates.push_back(mbs);
        std::printf("  run %d: %s, click (read + hand-over) %.0f ms, to last byte %.0f ms, %.0f MB/s\n", run + 1,
                    whole ? "whole" : "INCOMPLETE", inClick, total, mbs);
    }
    CommonDialog::SetHook({});
    // For comparison: the bare read of the same file, which the click cannot beat.
    {
        QElapsedTimer t;
        t.start();
        QFile f(path);
        QByteArray all;
        if (f.open(QIODevice::ReadOnly))
            all = f.readAll();
        std::printf("  bare read of the file: %.0f ms (%lld bytes)\n", t.nsecsElapsed() / 1e6,
                    static_cast<long long>(all.size()));
    }
    if (!rates.empty()) {
        std::sort(rates.begin(), rates.end());
        std::printf("  median %.0f MB/s; peak memory %.0f MiB\n", rates[rates.size() / 2], PeakMemoryMiB());
    }
}

void BenchAutoSend()
{
    const int seconds = 5;
    for (int interval : {1, 10}) {
        Link link;
        if (!link.open()) {
            std::printf("  no loopback link\n");
            return;
        }
        link.w.TxtSend->setPlainText(QStringLiteral("x"));
        link.w.TxtInterval->setText(QString::number(interval));
        QElapsedTimer t;
        t.start();
        link.w.CheckInterval->click();
        RunEventLoopFor(seconds * 1000);
        link.w.CheckInterval->click();
        const double elapsed = t.nsecsElapsed() / 1e9;
        const qint64 sends = link.w.SendTotal; // one byte per send
        link.drainUntil(sends, 5000);
        const double nominal = 1000.0 / interval;
        const double rate = sends / elapsed;
        std::printf("  %2d ms: %lld sends in %.2f s = %.1f/s (nominal %.0f/s, %.1f%%), sink got %lld bytes\n", interval,
                    static_cast<long long>(sends), elapsed, rate, nominal, 100.0 * rate / nominal,
                    static_cast<long long>(link.received));
    }
}

BenchRegistrar fileSend("filesend", BenchFileSend);
BenchRegistrar autoSend("autosend", BenchAutoSend);

} // namespace
