// How fast a running main window takes data in over loopback, against a plain reader (a
// bare socket read loop that throws the data away) measured in the same run.
//
//   receive       TCP floods (big writes and 64-byte writes, ASCII and CJK GB text, text
//                 and hex display; best and median of five), then UDP paced steadily at 1000/s,
//                 10 000/s and 50 000/s in both displays: the share of datagrams shown and
//                 counted, arrivals per second, the longest the event loop was held and
//                 the peak memory.
//   receive-long  a steady 1000/s UDP stream for 60 s in text display: whether anything
//                 is lost.
//
// Peers run in their own threads on plain sockets, so that they never share the window's
// event loop.
#include "Bench.h"

#include "platform/IpAddressEdit.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "transfer/ReceiveDisplay.h"
#include "transfer/StatusCounters.h"
#include "codec/Encoding.h"
#include "net/Winsock.h"
#include "tests/support/ReceiveAreaProbe.h"
#include "transfer/ReceiveArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 BigFloodBytes = 1LL << 30;
constexpr int Runs = 5;
constexpr qint64 SmallFloodBytes = 16LL << 20;
constexpr int SmallWrite = 64;
constexpr int BigWrite = 1 << 20;
constexpr int DatagramBytes = 64;
constexpr int TimeLimitMs = 120000;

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

// 64 KiB of text with line breaks, as a device log would have: ASCII, or CJK in GB.
QByteArray pattern(bool cjk)
{
    const QByteArray line = cjk ? Encoding::toAnsi(QStringLiteral("温度传感器读数正常，采样序号递增，数据接收区记录\r\n"))
                                : QByteArray("0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    QByteArray chunk;
    while (chunk.size() < 64 * 1024)
        chunk += line;
    return chunk;
}

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

quint16 portOf(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

// A TCP peer on 127.0.0.1 that takes one connection and writes `total` bytes of `data` in
// writes of `writeSize` bytes, then closes.
class TcpPeer {
public:
    TcpPeer(qint64 total, int writeSize, const QByteArray &data)
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = loopbackAddress(0);
        bind(m_listen, reinterpret_cast<const sockaddr *>(&a), sizeof a);
        listen(m_listen, 1);
        port = portOf(m_listen);
        m_thread = std::thread([this, total, writeSize, data] {
            const int c = accept(m_listen, nullptr, nullptr);
            if (c < 0)
                return;
            const int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // The data repeated to at least one write's length.
            QByteArray block = data;
            while (block.size() < writeSize)
                block += data;
            qint64 sent = 0;
            qint64 at = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeLimitMs);
            while (sent < total && std::chrono::steady_clock::now() < deadline) {
                const qint64 n = qMin<qint64>(writeSize, total - sent);
                const qint64 from = at % (block.size() - n + 1);
                const ssize_t w = ::send(c, block.constData() + from, size_t(n), MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                sent += w;
                at += w;
            }
            ::shutdown(c, SHUT_WR);
            // The reader closes first; then the connection goes.
            char sink[256];
            while (::recv(c, sink, sizeof sink, 0) > 0) {
            }
            ::close(c);
        });
    }
    ~TcpPeer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    quint16 port = 0;

private:
    int m_listen = -1;
    std::thread m_thread;
};

struct Figures {
    double seconds = 0;
    double peakMiB = 0;
    double stallMs = 0;
    quint64 arrivals = 0;
    qint64 bytes = 0;
};

// The plain reader: a blocking read loop into one buffer, the data thrown away.
Figures plainTcp(qint64 total, int writeSize, const QByteArray &data)
{
    TcpPeer peer(total, writeSize, data);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopbackAddress(peer.port);
    Figures f;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return f;
    }
    std::vector<char> buffer(1 << 20);
    QElapsedTimer clock;
    clock.start();
    while (f.bytes < total) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        f.bytes += n;
        ++f.arrivals;
    }
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    ::close(fd);
    return f;
}

// The window as TCP client, text or hex display, until it has counted `total` bytes.
Figures windowTcp(bool hex, qint64 total, int writeSize, const QByteArray &data)
{
    Figures f;
    frmMain w;
    w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w.ui().CheckRecv->setChecked(hex);
    w.show();
    QCoreApplication::processEvents();
    TcpPeer peer(total, writeSize, data);
    w.ui().ComboPort->setEditText(QString::number(peer.port));
    QObject::connect(w.ui().Winsock1, &Winsock::DataArrival, &w, [&] { ++f.arrivals; });

    startNewMemoryPeak();
    const double baseMiB = residentMemoryMiB();
    LoopProbe probe;
    w.ui().CmdOpenPort->click();
    QDeadlineTimer deadline(TimeLimitMs);
    while (w.ui().Winsock1->State() != Winsock::sckConnected && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    while (w.counters().recvTotal() < total && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.stop();
    w.receive().area().flush();
    f.bytes = w.counters().recvTotal();
    f.peakMiB = peakMemoryMiB() - baseMiB;
    f.stallMs = probe.maxGapMs();
    w.ui().Winsock1->Close();
    return f;
}

// The runs from fastest to slowest.
std::vector<Figures> sorted(std::vector<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures &a, const Figures &b) {
        return double(a.bytes) / a.seconds > double(b.bytes) / b.seconds;
    });
    return runs;
}

// Each reader in turn, five times over, so that all meet the same load of the machine; the
// best run of each, and the median, are compared.
void tcpRow(const char *label, qint64 total, int writeSize, bool cjk)
{
    const QByteArray data = pattern(cjk);
    std::vector<Figures> plain, text, hex;
    for (int i = 0; i < Runs; ++i) {
        plain.push_back(plainTcp(total, writeSize, data));
        text.push_back(windowTcp(false, total, writeSize, data));
        hex.push_back(windowTcp(true, total, writeSize, data));
    }
    plain = sorted(plain);
    text = sorted(text);
    hex = sorted(hex);
    const auto rate = [](const Figures &f) { return f.seconds > 0 ? double(f.bytes) / 1e6 / f.seconds : 0.0; };
    const auto stall = [](const std::vector<Figures> &runs) {
        double most = 0;
        for (const Figures &f : runs)
            most = qMax(most, f.stallMs);
        return most;
    };
    const auto peak = [](const std::vector<Figures> &runs) {
        double most = 0;
        for (const Figures &f : runs)
            most = qMax(most, f.peakMiB);
        return most;
    };
    const Figures &p = plain.front(), &t = text.front(), &h = hex.front();
    const Figures &pm = plain[Runs / 2], &tm = text[Runs / 2], &hm = hex[Runs / 2];
    std::printf("  %-23s plain %6.0f MB/s | text %6.0f MB/s %5.2fx (median %5.2fx) stall %5.1f ms +%5.1f MiB | "
                "hex %6.0f MB/s %5.2fx (median %5.2fx) stall %5.1f ms +%5.1f MiB\n",
                label, rate(p), rate(t), rate(t) / rate(p), rate(tm) / rate(pm), stall(text), peak(text), rate(h),
                rate(h) / rate(p), rate(hm) / rate(pm), stall(hex), peak(hex));
    for (const auto *runs : {&text, &hex}) {
        for (const Figures &f : *runs) {
            if (f.bytes < total) {
                std::printf("  %-23s (a run stopped at the time limit)\n", "");
                break;
            }
        }
    }
    std::fflush(stdout);
}

// A UDP sender in its own thread: `rate` datagrams a second for `seconds`, sent as they
// fall due on a 100 µs step, so the stream is steady rather than a flood.
class UdpPacer {
public:
    UdpPacer(quint16 to, int rate, double seconds)
    {
        m_thread = std::thread([this, to, rate, seconds] {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            const sockaddr_in a = loopbackAddress(to);
            const QByteArray datagram = pattern(false).left(DatagramBytes);
            const qint64 count = qint64(rate * seconds);
            const auto start = std::chrono::steady_clock::now();
            auto next = start;
            qint64 i = 0;
            while (i < count) {
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const qint64 due = qMin(count, qint64(elapsed * rate) + 1);
                for (; i < due; ++i) {
                    if (::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                                 reinterpret_cast<const sockaddr *>(&a), sizeof a)
                        > 0)
                        ++sent;
                }
                next += std::chrono::microseconds(100);
                std::this_thread::sleep_until(next);
            }
            ::close(fd);
            done = true;
        });
    }
    ~UdpPacer() { m_thread.join(); }
    std::atomic<qint64> sent{0};
    std::atomic<bool> done{false};

private:
    std::thread m_thread;
};

struct UdpFigures {
    qint64 sent = 0;
    quint64 arrivals = 0;
    quint64 dropped = 0;
    double seconds = 0;
    double stallMs = 0;
    double peakMiB = 0;
    quint64 widgetWrites = 0;
};

// The plain reader for UDP: a blocking receive loop with a short timeout.
UdpFigures plainUdp(int rate, double seconds)
{
    UdpFigures f;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in a = loopbackAddress(0);
    bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a);
    const timeval timeout{0, 300000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[65536];
    QElapsedTimer clock;
    clock.start();
    {
        UdpPacer pacer(portOf(fd), rate, seconds);
        while (true) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0) {
                if (pacer.done)
                    break;
                continue;
            }
            ++f.arrivals;
        }
        f.sent = pacer.sent;
    }
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    ::close(fd);
    return f;
}

UdpFigures windowUdp(bool hex, int rate, double seconds)
{
    UdpFigures f;
    frmMain w;
    w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w.ui().CheckRecv->setChecked(hex);
    w.ui().OptionUDP->setChecked(true);
    w.show();
    QCoreApplication::processEvents();
    // A free local port, and a target for the window's own sends (nothing is sent).
    const int probeFd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in any = loopbackAddress(0);
    bind(probeFd, reinterpret_cast<const sockaddr *>(&any), sizeof any);
    const quint16 local = portOf(probeFd);
    ::close(probeFd);
    w.ui().ComboPortLocal->setEditText(QString::number(local));
    w.ui().ComboPort->setEditText(QString::number(local));
    w.ui().CmdOpenPort->click();
    QCoreApplication::processEvents();
    if (!w.connection().udpOpen()) {
        std::printf("  UDP endpoint did not open\n");
        return f;
    }
    QObject::connect(w.ui().Winsock1, &Winsock::DataArrival, &w, [&] { ++f.arrivals; });

    startNewMemoryPeak();
    const double baseMiB = residentMemoryMiB();
    LoopProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    {
        UdpPacer pacer(local, rate, seconds);
        QDeadlineTimer deadline(qint64(seconds * 1000) + TimeLimitMs);
        QElapsedTimer quiet;
        quiet.start();
        quint64 last = 0;
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            if (f.arrivals != last) {
                last = f.arrivals;
                quiet.restart();
            } else if (pacer.done && (qint64(f.arrivals) >= pacer.sent || quiet.elapsed() > 500)) {
                break;
            }
        }
        f.sent = pacer.sent;
    }
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.stop();
    w.receive().area().flush();
    f.stallMs = probe.maxGapMs();
    f.peakMiB = peakMemoryMiB() - baseMiB;
    f.dropped = w.ui().Winsock1->datagramsDropped();
    f.widgetWrites = ReceiveAreaProbe::widgetWrites(w.receive().area());
    if (w.counters().recvTotal() != qint64(f.arrivals) * DatagramBytes)
        std::printf("  (counted %d bytes for %llu arrivals)\n", w.counters().recvTotal(), static_cast<unsigned long long>(f.arrivals));
    return f;
}

void udpRow(int rate, double seconds)
{
    const UdpFigures p = plainUdp(rate, seconds);
    std::printf("  UDP %6d/s %4.0f s   plain  %7.4f delivered (%lld sent)\n", rate, seconds,
                p.sent ? double(p.arrivals) / double(p.sent) : 0.0, static_cast<long long>(p.sent));
    for (bool hex : {false, true}) {
        const UdpFigures f = windowUdp(hex, rate, seconds);
        std::printf("  %-22s %-5s %7.4f delivered (%llu of %lld, %llu dropped in the queue)  %7.0f arrivals/s  "
                    "stall %5.1f ms  +%5.1f MiB  %4.0f widget writes/s\n",
                    "", hex ? "hex" : "text", f.sent ? double(f.arrivals) / double(f.sent) : 0.0,
                    static_cast<unsigned long long>(f.arrivals), static_cast<long long>(f.sent),
                    static_cast<unsigned long long>(f.dropped), double(f.arrivals) / f.seconds, f.stallMs, f.peakMiB,
                    double(f.widgetWrites) / f.seconds);
        std::fflush(stdout);
    }
}

const BenchRegistrar registrar("receive", [] {
    std::printf("  TCP: best of 5 in MB/s, its ratio to the plain reader's best (and the medians' ratio), "
                "longest event-loop stall, peak memory over idle\n");
    tcpRow("TCP 1 GiB/1 MiB ASCII", BigFloodBytes, BigWrite, false);
    tcpRow("TCP 1 GiB/1 MiB CJK", BigFloodBytes, BigWrite, true);
    tcpRow("TCP 16 MiB/64 B ASCII", SmallFloodBytes, SmallWrite, false);
    tcpRow("TCP 16 MiB/64 B CJK", SmallFloodBytes, SmallWrite, true);
    std::printf("  UDP: 64-byte datagrams paced steadily\n");
    for (int rate : {1000, 10000, 50000})
        udpRow(rate, 5.0);
});

const BenchRegistrar longRegistrar("receive-long", [] {
    const UdpFigures f = windowUdp(false, 1000, 60.0);
    std::printf("  UDP 1000/s for 60 s, text: %llu of %lld arrived (%lld lost), stall %.1f ms, +%.1f MiB\n",
                static_cast<unsigned long long>(f.arrivals), static_cast<long long>(f.sent),
                static_cast<long long>(f.sent - qint64(f.arrivals)), f.stallMs, f.peakMiB);
});

} // namespace
