/*
 * Runs the registered benchmarks named on the command line, or the whole registry when no name is
 * given, and supplies their memory figures from /proc. For a peak over idle, a benchmark reads the
 * resident size, resets the peak, does its work and then reads the peak.
 */
#include "Bench.h"

#include "platform/MsgBox.h"
#include "net/Winsock.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

std::vector<BenchEntry> &benchRegistry()
{
    // Built on first use, so it is ready even for a static initializer in another source file.
    static std::vector<BenchEntry> r;
    return r;
}

double statusMiB(const char *field, const QString &process)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(process));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // "VmHWM: 20480 kB" gives 20.0. A process that has gone, or a zombie without Vm lines,
        // ends in 0.
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double peakMemoryMiB() { return statusMiB("VmHWM:"); }

double residentMemoryMiB() { return statusMiB("VmRSS:"); }

void startNewMemoryPeak()
{
    // Linux: writing 5 resets the peak to the memory in use.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

int main(int argc, char **argv)
{
    // Benchmarks talk to this machine only.
    Winsock::setLoopbackOnly(true);
    QApplication app(argc, argv);
    // Message boxes never block a benchmark; they are printed instead.
    setMsgBoxHook([](const QString &t) { std::printf("  [message] %s\n", qPrintable(t)); });
    const QStringList wanted = app.arguments().mid(1);
    for (const BenchEntry &e : benchRegistry()) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromLatin1(e.name)))
            continue;
        std::printf("== %s\n", e.name);
        std::fflush(stdout);
        e.run();
        std::fflush(stdout);
    }
    return 0;
}
