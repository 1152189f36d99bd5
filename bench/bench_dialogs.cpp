// Tick rate of the two repeat senders: runs at 1 ms and 10 ms over loopback UDP, printing
// the achieved rate against the nominal one, the mean and largest gap between sends, and
// how many sends reached the peer.
#include "Bench.h"

#include "platform/CommonDialog.h"
#include "platform/IpAddressEdit.h"
#include "platform/IntervalTimer.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "dialogs/frmCycFile.h"
#include "dialogs/frmSendStr.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Runs this thread's event loop until pred holds or ms run out, so the timers and sockets being
// measured keep working while the caller waits.
template <class P>
bool await(P pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met in the last round of events still counts when the time
    // is up.
    return pred();
}

struct Sink {
    QUdpSocket socket;
    int datagrams = 0;
    Sink()
    {
        // Port 0 lets the system pick a free port, which openUdp reads back from the socket.
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // One signal can stand for several datagrams, so the queue is drained; size 0 drops
            // the payload, as only the count matters.
            while (socket.hasPendingDatagrams()) {
                socket.receiveDatagram(0);
                ++datagrams;
            }
        });
    }
};

// Opens the main window's UDP endpoint aimed at the sink.
bool openUdp(frmMain &w, Sink &sink)
{
    w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w.ui().OptionUDP->setChecked(true);
    // Binding to port 0 finds a free local port for the window; the probe has to close before the
    // click, or it would still hold that port.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const quint16 local = probe.localPort();
    probe.close();
    w.ui().ComboPort->setEditText(QString::number(sink.socket.localPort()));
    w.ui().ComboPortLocal->setEditText(QString::number(local));
    w.ui().CmdOpenPort->click();
    return w.connection().linkReady();
}

// Starts one run of `dlg`, records each tick's time, and prints the figures.
void measure(const char *what, RepeatDialog &dlg, QPushButton *start, Sink &sink, int interval, int count)
{
    std::vector<qint64> ticks;
    ticks.reserve(size_t(count) + 8);
    QElapsedTimer clock;
    // Times are taken at the timer's signal, so the gaps lie between ticks and not between
    // arrivals at the sink.
    const auto c = QObject::connect(dlg.Timer1, &IntervalTimer::Timer, &dlg, [&] { ticks.push_back(clock.nsecsElapsed()); });
    sink.datagrams = 0;
    clock.start();
    start->click();
    // Three times the nominal length plus 5 s: 1 ms by 2000 gives 11000 ms, 10 ms by 300 gives
    // 14000 ms.
    const int budget = interval * count * 3 + 5000;
    const bool ended = await([&] { return dlg.State() != RepeatDialog::RunState::Running; }, budget);
    // Read before the wait for the last datagrams, so that up to 1 s of waiting stays out of the
    // rate.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    await([&] { return sink.datagrams >= count; }, 1000);
    // The lambda refers to this call's locals while the dialog lives on for the next case, so it
    // must not stay connected.
    QObject::disconnect(c);

    double maxGapMs = 0;
    for (size_t k = 1; k < ticks.size(); ++k)
        maxGapMs = std::max(maxGapMs, double(ticks[k] - ticks[k - 1]) / 1e6);
    // n ticks span n - 1 gaps; with fewer than two ticks the mean is given as 0.
    const double meanGapMs =
        ticks.size() > 1 ? double(ticks.back() - ticks.front()) / 1e6 / double(ticks.size() - 1) : 0.0;
    const double nominal = 1000.0 / interval;
    const double achieved = double(count) / seconds;
    std::printf("  %-6s interval %2d ms, count %4d: %s in %.3f s, %7.1f sends/s (nominal %6.1f, %5.1f%%), "
                "mean gap %.3f ms, max gap %.3f ms, %d of %d arrived\n",
                what, interval, count, ended ? "done" : "NOT DONE", seconds, achieved, nominal,
                100.0 * achieved / nominal, meanGapMs, maxGapMs, sink.datagrams, count);
    std::fflush(stdout);
}

// One window and one sink serve both dialogs, which send through the window's link, so the
// endpoint is opened before either dialog is built.
void Run()
{
    frmMain w;
    w.show();
    Sink sink;
    if (!openUdp(w, sink)) {
        std::printf("  could not open the UDP endpoint\n");
        return;
    }
    struct Case {
        int interval, count;
    };
    const Case cases[] = {{1, 2000}, {10, 300}};

    {
        frmSendStr dlg(&w, w.repeatLink());
        dlg.show();
        dlg.TxtCycStr->setPlainText(QStringLiteral("repeat-sender benchmark payload"));
        for (const Case &k : cases) {
            dlg.TxtInterval->setText(QString::number(k.interval));
            dlg.TxtCount->setText(QString::number(k.count));
            measure("string", dlg, dlg.CmdStartStr, sink, k.interval, k.count);
        }
        dlg.close();
    }
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("payload.bin"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(1000, 'x'));
        f.close();
        // Answers the file dialog with the path, so the Browse click needs no user; the hook holds
        // path by reference and is cleared before path goes.
        CommonDialog::setHook([&](const CommonDialog &) { return path; });
        frmCycFile dlg(&w, w.repeatLink());
        dlg.show();
        dlg.CmdBrowse->click();
        CommonDialog::setHook({});
        for (const Case &k : cases) {
            dlg.TxtInterval->setText(QString::number(k.interval));
            dlg.TxtCount->setText(QString::number(k.count));
            measure("file", dlg, dlg.CmdStartFile, sink, k.interval, k.count);
        }
        dlg.close();
    }
}

BenchRegistrar reg("dialogs", Run);

} // namespace
