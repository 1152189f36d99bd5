// Floods a running main window over loopback and reports how fast it takes the data in,
// how much memory it needed and how long its event loop was kept busy at a stretch.
//
// TCP: a peer thread on 127.0.0.1 writes a fixed number of bytes, with text display and with
// hex display: once as fast as the link takes them (arrivals of up to a megabyte, each past
// the area's cap by itself), once in 64-byte writes (many small arrivals that are shown).
// UDP: a peer thread sends many small datagrams, each its own arrival.
#include "Bench.h"

#include "app/IpAddressEdit.h"
#include "app/frmMain.h"
#include "net/Winsock.h"
#include "transfer/ReceiveArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>
#include <sys/resource.h>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

namespace {

constexpr qint64 FloodBytes = 64LL * 1024 * 1024;
constexpr qint64 SmallFloodBytes = 8LL * 1024 * 1024;
constexpr int SmallWrite = 64;
constexpr int DatagramBytes = 64;
constexpr int Datagrams = 200000;
constexpr int TimeLimitMs = 180000;

// Starts a fresh peak for the next figure (Linux: writing 5 resets VmHWM).
void ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double CurrentMemoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// CPU time the calling thread has used, in seconds.
double ThreadCpuSeconds()
{
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) != 0)
        return 0;
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The longest gap between ticks of a 1 ms timer: how long the event loop was held at most.
class LoopProbe {
public:
    LoopProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_maxGap = qMax(m_maxGap, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = -1;
        m_maxGap = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double maxGapMs() const { return double(m_maxGap) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_maxGap = 0;
};

// Data with line breaks, so that text display fills lines as a terminal log would.
QByteArray Pattern()
{
    QByteArray line = "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
    QByteArray chunk;
    while (chunk.size() < 64 * 1024)
        chunk += line;
    chunk.truncate(64 * 1024);
    return chunk;
}

void Report(const char *label, qint64 bytes, double seconds, quint64 arrivals, const frmMain &w,
            const LoopProbe &probe, double baseMiB, double cpuSeconds)
{
    std::printf("  %-24s %9.1f MB/s  %6.2f s  %8llu arrivals (%6.0f/s, mean %7.0f bytes)\n", label,
                double(bytes) / 1e6 / seconds, seconds, static_cast<unsigned long long>(arrivals),
                double(arrivals) / seconds, arrivals ? double(bytes) / double(arrivals) : 0.0);
    std::printf("  %-24s peak %6.1f MiB (at start %6.1f MiB)  loop held at most %6.1f ms  "
                "widget writes %llu (%4.0f/s)\n",
                "", PeakMemoryMiB(), baseMiB, probe.maxGapMs(),
                static_cast<unsigned long long>(w.RecvArea->WidgetWrites()),
                double(w.RecvArea->WidgetWrites()) / seconds);
    std::printf("  %-24s window thread busy %3.0f%% of the time\n", "", 100.0 * cpuSeconds / seconds);
    std::fflush(stdout);
}

// total bytes from a TCP peer; writeSize 0 writes as fast as the link takes the data, any
// other size hands each piece of that size to the link on its own (many small arrivals).
void TcpFlood(const char *label, bool hex, qint64 total, int writeSize)
{
    frmMain w;
    // Loopback only.
    w.ipHost->setText(QStringLiteral("127.0.0.1"));
    w.CheckRecv->setChecked(hex);
    w.show();
    QCoreApplication::processEvents();

    std::promise<quint16> portPromise;
    std::future<quint16> portFuture = portPromise.get_future();
    std::atomic<bool> finished{false};
    std::unique_ptr<QThread> peer(QThread::create([&] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            portPromise.set_value(0);
            return;
        }
        portPromise.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket *s = server.nextPendingConnection();
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const QByteArray chunk = writeSize > 0 ? Pattern().left(writeSize) : Pattern();
        qint64 sent = 0;
        QDeadlineTimer deadline(TimeLimitMs);
        while (sent < total && !deadline.hasExpired() && s->state() == QAbstractSocket::ConnectedState) {
            const qint64 n = qMin<qint64>(chunk.size(), total - sent);
            s->write(chunk.constData(), n);
            sent += n;
            const qint64 backlog = writeSize > 0 ? 0 : 1024 * 1024;
            while (s->bytesToWrite() > backlog && !deadline.hasExpired())
                s->waitForBytesWritten(100);
        }
        while (s->bytesToWrite() > 0 && !deadline.hasExpired())
            s->waitForBytesWritten(100);
        while (!finished && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        s->close();
    }));
    peer->start();

    const quint16 port = portFuture.get();
    if (port == 0) {
        std::printf("  peer could not listen\n");
        peer->wait();
        return;
    }
    w.ComboPort->setEditText(QString::number(port));
    quint64 arrivals = 0;
    QObject::connect(w.Winsock1, &Winsock::DataArrival, &w, [&] { ++arrivals; });

    ResetPeakMemory();
    const double baseMiB = CurrentMemoryMiB();
    LoopProbe probe;
    w.CmdOpenPort->click();
    QDeadlineTimer deadline(TimeLimitMs);
    while (w.Winsock1->State() != Winsock::sckConnected && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = ThreadCpuSeconds();
    probe.start();
    while (w.RecvTotal < total && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w.RecvArea->Flush();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = ThreadCpuSeconds() - cpu0;
    probe.stop();
    finished = true;
    peer->wait();

    Report(label, w.RecvTotal, seconds, arrivals, w, probe, baseMiB, cpu);
    if (w.RecvTotal < total)
        std::printf("  (stopped at the time limit: %d of %lld bytes)\n", w.RecvTotal, total);
}

void UdpFlood(bool hex)
{
    frmMain w;
    w.ipHost->setText(QStringLiteral("127.0.0.1"));
    w.CheckRecv->setChecked(hex);
    w.OptionUDP->setChecked(true);
    w.show();
    QCoreApplication::processEvents();

    quint16 local = 0;
    {
        QUdpSocket probeSocket;
        probeSocket.bind(QHostAddress::LocalHost, 0);
        local = probeSocket.localPort();
    }
    QUdpSocket target;   // where the window's own sends would go; nothing is sent here
    target.bind(QHostAddress::LocalHost, 0);
    w.ComboPortLocal->setEditText(QString::number(local));
    w.ComboPort->setEditText(QString::number(target.localPort()));
    w.CmdOpenPort->click();
    QCoreApplication::processEvents();
    if (!w.UdpOpen) {
        std::printf("  UDP endpoint did not open\n");
        return;
    }

    quint64 arrivals = 0;
    QObject::connect(w.Winsock1, &Winsock::DataArrival, &w, [&] { ++arrivals; });
    std::atomic<bool> senderDone{false};
    std::atomic<qint64> senderDoneNs{0};
    ResetPeakMemory();
    const double baseMiB = CurrentMemoryMiB();
    LoopProbe probe;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = ThreadCpuSeconds();
    double cpuAtLast = cpu0;
    probe.start();
    std::unique_ptr<QThread> sender(QThread::create([&] {
        QUdpSocket s;
        const QByteArray datagram = Pattern().left(DatagramBytes);
        for (int i = 0; i < Datagrams; ++i) {
            s.writeDatagram(datagram, QHostAddress::LocalHost, local);
            // A short pause now and then keeps loopback from dropping most of the flood.
            if (i % 64 == 63)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        senderDoneNs = clock.nsecsElapsed();
        senderDone = true;
    }));
    sender->start();
    QDeadlineTimer deadline(TimeLimitMs);
    QElapsedTimer quiet;
    quiet.start();
    qint32 lastTotal = 0;
    qint64 lastArrivalNs = 0;
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (w.RecvTotal != lastTotal) {
            lastTotal = w.RecvTotal;
            lastArrivalNs = clock.nsecsElapsed();
            cpuAtLast = ThreadCpuSeconds();
            quiet.restart();
        } else if (senderDone && quiet.elapsed() > 500) {
            break;
        }
    }
    w.RecvArea->Flush();
    probe.stop();
    sender->wait();
    const double seconds = qMax(double(lastArrivalNs) / 1e9, 1e-3);
    Report(hex ? "UDP 64-byte, hex" : "UDP 64-byte, text", w.RecvTotal, seconds, arrivals, w, probe, baseMiB,
           cpuAtLast - cpu0);
    std::printf("  %-24s %llu of %d datagrams arrived; the last at %.2f s, the sender done at %.2f s\n", "",
                static_cast<unsigned long long>(arrivals), Datagrams, double(lastArrivalNs) / 1e9,
                double(senderDoneNs) / 1e9);
}

const BenchRegistrar registrar("receive", [] {
    TcpFlood("TCP 64 MiB, text", false, FloodBytes, 0);
    TcpFlood("TCP 64 MiB, hex", true, FloodBytes, 0);
    TcpFlood("TCP 8 MiB/64 B, text", false, SmallFloodBytes, SmallWrite);
    TcpFlood("TCP 8 MiB/64 B, hex", true, SmallFloodBytes, SmallWrite);
    UdpFlood(false);
    UdpFlood(true);
});

} // namespace
