// Send-path figures on a real main window against a loopback sink:
//   filesend  the one-shot file send of a 200 MiB file, from the menu click to the last byte
//             at a plain reader thread, and the peak memory over idle; beside it socat sending
//             the same file to the same reader, in the same run
//   autosend  automatic sends achieved per second at 1 ms and 10 ms against the nominal rate
#include "Bench.h"
#include "BenchLink.h"

#include "platform/CommonDialog.h"
#include "platform/IpAddressEdit.h"
#include "app/frmMain.h"
#include "transfer/StatusCounters.h"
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
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A plain reader on 127.0.0.1 in a thread of its own: accepts one connection and reads it
// to its end into one reused buffer, discarding the data.
class PlainReader {
public:
    bool listen()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_fd, 1) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return false;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    ~PlainReader()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    qint64 received() const { return m_received.load(); }
    bool finished() const { return m_finished.load(); }

private:
    void run()
    {
        // Every wait is bounded: 30 s for the connection, 30 s between two reads.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) == 1) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            std::vector<char> buffer(1 << 20);
            pollfd q{c, POLLIN, 0};
            while (c >= 0 && ::poll(&q, 1, 30000) == 1) {
                const ssize_t n = ::recv(c, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                m_received += n;
            }
            if (c >= 0)
                ::close(c);
        }
        m_finished = true;
    }

    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<qint64> m_received{0};
    std::atomic<bool> m_finished{false};
};

// Runs the event loop until pred() holds or ms pass.
template <class P>
bool runUntil(P pred, int ms)
{
    QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(1);
    if (!pred())
        loop.exec();
    return pred();
}

struct FileSendFigure {
    double ms = 0;
    double memoryMiB = 0; // peak over idle (the program) or peak resident (socat)
    bool whole = false;
};

// The window as TCP client of a plain reader; the file is chosen in the file dialog (its
// test hook) and sent from the menu. Timed from the click to the last byte at the reader.
FileSendFigure brisklaneSend(qint64 size)
{
    FileSendFigure f;
    PlainReader reader;
    if (!reader.listen())
        return f;
    auto w = std::make_unique<frmMain>();
    w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w->show();
    w->ui().ComboPort->setEditText(QString::number(reader.port()));
    w->ui().CmdOpenPort->click();
    if (!runUntil([&] { return w->ui().Winsock1->State() == Winsock::sckConnected && w->ui().sending->isEnabled(); }, 5000))
        return f;
    const double idle = residentMemoryMiB();
    startNewMemoryPeak();
    QElapsedTimer t;
    t.start();
    w->ui().sending->trigger();
    f.whole = runUntil([&] { return reader.received() >= size; }, 120000);
    f.ms = t.nsecsElapsed() / 1e6;
    f.memoryMiB = peakMemoryMiB() - idle;
    f.whole = f.whole && w->counters().sendTotal() == size;
    w->ui().CmdOpenPort->click(); // closes the link, which ends the reader
    runUntil([&] { return reader.finished(); }, 5000);
    return f;
}

// socat sending the same file to the same kind of reader; timed from its start to its exit
// with the last byte at the reader. Its peak memory is its whole resident set, sampled every
// millisecond while it runs (its own rusage would also count this process, which it was
// started from).
FileSendFigure socatSend(const QString &path, qint64 size)
{
    FileSendFigure f;
    PlainReader reader;
    if (!reader.listen())
        return f;
    const QByteArray from = "OPEN:" + QFile::encodeName(path) + ",rdonly";
    const QByteArray to = "TCP:127.0.0.1:" + QByteArray::number(reader.port());
    char *argv[] = {const_cast<char *>("socat"), const_cast<char *>("-u"), const_cast<char *>(from.constData()),
                    const_cast<char *>(to.constData()), nullptr};
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "socat", nullptr, nullptr, argv, environ) != 0)
        return f;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        f.memoryMiB = std::max(f.memoryMiB, statusMiB("VmHWM:", QString::number(pid)));
        if (t.elapsed() > 60000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        QThread::usleep(500);
    }
    while (!reader.finished() && t.elapsed() < 30000)
        QThread::msleep(1);
    f.ms = t.nsecsElapsed() / 1e6;
    f.whole = WIFEXITED(status) && WEXITSTATUS(status) == 0 && reader.received() == size;
    return f;
}

bool socatInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void benchFileSend()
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
    const bool socat = socatInstalled();
    if (!socat)
        std::printf("  socat is not installed (scripts/install-deps.sh installs it): no baseline\n");
    CommonDialog::setHook([&](const CommonDialog &) { return path; });
    const int runs = 5;
    std::printf("  file %lld MiB from the page cache, TCP loopback to a plain reader thread, %d runs each, "
                "alternating\n",
                static_cast<long long>(size >> 20), runs);
    std::vector<double> ours, oursMemory, theirs, theirsMemory;
    for (int run = 0; run < runs; ++run) {
        if (socat) {
            const FileSendFigure s = socatSend(path, size);
            std::printf("  run %d socat:     %s %6.0f ms  %5.0f MB/s  peak resident %5.1f MiB\n", run + 1,
                        s.whole ? "whole     " : "INCOMPLETE", s.ms, size / 1e3 / s.ms, s.memoryMiB);
            theirs.push_back(s.ms);
            theirsMemory.push_back(s.memoryMiB);
        }
        const FileSendFigure b = brisklaneSend(size);
        std::printf("  run %d Brisklane: %s %6.0f ms  %5.0f MB/s  peak over idle %5.1f MiB\n", run + 1,
                    b.whole ? "whole     " : "INCOMPLETE", b.ms, size / 1e3 / b.ms, b.memoryMiB);
        ours.push_back(b.ms);
        oursMemory.push_back(b.memoryMiB);
    }
    CommonDialog::setHook({});
    // The first run grows the heap by the read blocks; later runs reuse it and show less.
    std::printf("  median Brisklane %.0f ms, peak over idle at most %.1f MiB\n", median(ours),
                *std::max_element(oursMemory.begin(), oursMemory.end()));
    if (socat)
        std::printf("  median socat     %.0f ms, peak resident %.1f MiB; time ratio Brisklane/socat %.2f\n",
                    median(theirs), median(theirsMemory), median(ours) / median(theirs));
}

void benchAutoSend()
{
    const int seconds = 5;
    for (int interval : {1, 10}) {
        Link link;
        if (!link.open()) {
            std::printf("  no loopback link\n");
            return;
        }
        link.w.ui().TxtSend->setPlainText(QStringLiteral("x"));
        link.w.ui().TxtInterval->setText(QString::number(interval));
        QElapsedTimer t;
        t.start();
        link.w.ui().CheckInterval->click();
        runEventLoopFor(seconds * 1000);
        link.w.ui().CheckInterval->click();
        const double elapsed = t.nsecsElapsed() / 1e9;
        const qint64 sends = link.w.counters().sendTotal(); // one byte per send
        link.drainUntil(sends, 5000);
        const double nominal = 1000.0 / interval;
        const double rate = sends / elapsed;
        std::printf("  %2d ms: %lld sends in %.2f s = %.1f/s (nominal %.0f/s, %.1f%%), sink got %lld bytes\n", interval,
                    static_cast<long long>(sends), elapsed, rate, nominal, 100.0 * rate / nominal,
                    static_cast<long long>(link.received));
    }
}

BenchRegistrar fileSend("filesend", benchFileSend);
BenchRegistrar autoSend("autosend", benchAutoSend);

} // namespace
