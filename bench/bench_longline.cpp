// Long lines in the send and receive areas, against a bare QPlainTextEdit of the same size
// measured in the same run:
//   longline  a single line with no blank pasted into the send area (clipboard, Ctrl+V, as
//             a user does it), and a long line arriving into the receive area over TCP
//             loopback in 4 KiB writes 1 ms apart; seconds until the widget has laid it out
//             and painted.
//   set       the whole text of the send and the receive area replaced by one such line at
//             once (as an assistive tool or any code that sets the text does), into an area
//             that holds text and into an empty one; against the bare edit set into while
//             it already breaks lines anywhere.
// The bare widget's time grows with the square of the line's length, so it is measured at
// sizes it can finish and its 1 MB figure is extrapolated from the largest of them.
#include "Bench.h"

#include "platform/IpAddressEdit.h"
#include "app/frmMain.h"
#include "transfer/ReceiveDisplay.h"
#include "transfer/StatusCounters.h"
#include "net/Winsock.h"
#include "transfer/ReceiveArea.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

namespace {

constexpr qsizetype MB = 1 << 20;

// A hex string as users paste it: digit pairs with no blank.
QString hexLine(qsizetype units)
{
    QString s(units, Qt::Uninitialized);
    const char16_t digits[] = u"0123456789ABCDEF";
    for (qsizetype i = 0; i < units; ++i)
        s[i] = QChar(digits[(i * 7 + i / 16) % 16]);
    return s;
}

// Ordinary text of the same length: words and blanks, one line.
QString wordsLine(qsizetype units)
{
    QString s;
    s.reserve(units);
    while (s.size() < units)
        s += QStringLiteral("lorem ipsum dolor sit amet 0123456789 ");
    s.truncate(units);
    return s;
}

// Lets the widget finish: pending events, a full paint of what shows, the caret scrolled to.
void settle(QPlainTextEdit *edit)
{
    QCoreApplication::processEvents();
    edit->ensureCursorVisible();
    edit->viewport()->repaint();
    QCoreApplication::processEvents();
}

// Seconds from Ctrl+V to a settled widget, the text on the clipboard.
double Paste(QPlainTextEdit *edit, const QString &text)
{
    edit->clear();
    settle(edit);
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    settle(edit);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (edit->document()->characterCount() - 1 != text.size())
        std::printf("  (the paste did not arrive whole: %d of %lld)\n", edit->document()->characterCount() - 1,
                    static_cast<long long>(text.size()));
    return s;
}

// A bare edit shown at the size of the main window's send area.
std::unique_ptr<QPlainTextEdit> bareEdit(const QSize &size)
{
    auto e = std::make_unique<QPlainTextEdit>();
    e->resize(size);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->show();
    QCoreApplication::processEvents();
    return e;
}

void pasteIntoSendArea()
{
    frmMain w;
    w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w.show();
    QCoreApplication::processEvents();
    const QSize areaSize = w.ui().TxtSend->size();
    auto bare = bareEdit(areaSize);
    std::printf("  paste into the send area (%dx%d px), seconds from Ctrl+V to painted\n", areaSize.width(),
                areaSize.height());
    std::printf("  %-22s %10s %10s %8s\n", "line", "send area", "bare edit", "ratio");
    double bareLargest = 0;
    qsizetype largest = 0;
    for (qsizetype units : {qsizetype(32 * 1024), qsizetype(64 * 1024), qsizetype(128 * 1024)}) {
        const QString line = hexLine(units);
        const double area = Paste(w.ui().TxtSend, line);
        const double plain = Paste(bare.get(), line);
        std::printf("  hex, no blank, %4lld KiB %10.3f %10.3f %7.1fx\n", static_cast<long long>(units / 1024), area,
                    plain, plain / area);
        bareLargest = plain;
        largest = units;
    }
    const double oneMB = Paste(w.ui().TxtSend, hexLine(MB));
    const double scale = double(MB) / double(largest);
    std::printf("  hex, no blank,    1 MiB %10.3f %10.0f %7.0fx  (bare: %.3f s at %lld KiB times %.0f squared)\n",
                oneMB, bareLargest * scale * scale, bareLargest * scale * scale / oneMB, bareLargest,
                static_cast<long long>(largest / 1024), scale);
    const double tenMB = Paste(w.ui().TxtSend, hexLine(10 * MB));
    std::printf("  hex, no blank,   10 MiB %10.3f\n", tenMB);
    const QString words = wordsLine(MB);
    const double wordsArea = Paste(w.ui().TxtSend, words);
    const double wordsBare = Paste(bare.get(), words);
    std::printf("  words and blanks, 1 MiB %10.3f %10.3f %7.1fx\n", wordsArea, wordsBare, wordsBare / wordsArea);
    w.ui().TxtSend->clear();
}

// Seconds from setting the whole text to a settled widget; the box holds `before` first.
double setText(QPlainTextEdit *edit, const QString &before, const QString &text)
{
    edit->setPlainText(before);
    settle(edit);
    QElapsedTimer t;
    t.start();
    edit->setPlainText(text);
    settle(edit);
    return double(t.nsecsElapsed()) / 1e9;
}

void setIntoAreas()
{
    frmMain w;
    w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
    w.show();
    QCoreApplication::processEvents();
    auto bare = bareEdit(w.ui().TxtSend->size());
    bare->setWordWrapMode(QTextOption::WrapAnywhere);
    const QString held = QStringLiteral("01 02 0A hello");
    std::printf("  the whole text set to one line with no blank, seconds from the set to painted\n");
    std::printf("  %-26s %10s %10s %10s %8s\n", "line", "send area", "recv area", "bare edit", "ratio");
    for (qsizetype units : {qsizetype(256 * 1024), MB}) {
        const QString line = hexLine(units);
        for (const QString &before : {held, QString()}) {
            const double send = setText(w.ui().TxtSend, before, line);
            const double recv = setText(w.ui().TxtRecv, before, line);
            const double plain = setText(bare.get(), before, line);
            std::printf("  %4lld KiB into %-12s %10.3f %10.3f %10.3f %7.1fx\n", static_cast<long long>(units / 1024),
                        before.isEmpty() ? "an empty one" : "text", send, recv, plain, qMax(send, recv) / plain);
            std::fflush(stdout);
        }
    }
    // Ordinary text set the same way stays at word boundaries and as quick.
    const QString words = wordsLine(MB);
    const double wordsSend = setText(w.ui().TxtSend, held, words);
    const double wordsBare = setText(bare.get(), held, words);
    std::printf("  words and blanks, 1 MiB into text: send area %.3f s, bare edit %.3f s\n", wordsSend, wordsBare);
    w.ui().TxtSend->clear();
    w.ui().TxtRecv->clear();
}

// A peer thread that writes `line` in 4 KiB pieces 1 ms apart, each flushed on its own.
struct PacedPeer {
    explicit PacedPeer(const QByteArray &line) : m_line(line) {}
    quint16 start()
    {
        std::promise<quint16> port;
        std::future<quint16> f = port.get_future();
        m_thread.reset(QThread::create([this, &port] {
            QTcpServer server;
            port.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
            if (!server.waitForNewConnection(10000))
                return;
            QTcpSocket *s = server.nextPendingConnection();
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QDeadlineTimer deadline(120000);
            for (qsizetype at = 0; at < m_line.size() && !deadline.hasExpired(); at += 4096) {
                s->write(m_line.mid(at, 4096));
                while (s->bytesToWrite() > 0 && !deadline.hasExpired())
                    s->waitForBytesWritten(100);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            while (!m_done && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            s->close();
        }));
        m_thread->start();
        return f.get();
    }
    ~PacedPeer()
    {
        m_done = true;
        if (m_thread)
            m_thread->wait();
    }
    QByteArray m_line;
    std::atomic<bool> m_done{false};
    std::unique_ptr<QThread> m_thread;
};

void arrivalIntoReceiveArea()
{
    const QByteArray line = hexLine(MB).toLatin1();
    std::printf("  a 1 MiB line with no blank arriving in 4 KiB writes (the area empties itself past "
                "%lld units), seconds from the connect to the last byte shown (at least 0.26 s of pacing)\n",
                static_cast<long long>(ReceiveArea::Cap));
    double areaSeconds = 0;
    QSize areaSize;
    {
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        QCoreApplication::processEvents();
        areaSize = w.ui().TxtRecv->size();
        PacedPeer peer(line);
        const quint16 port = peer.start();
        w.ui().ComboPort->setEditText(QString::number(port));
        QElapsedTimer t;
        t.start();
        w.ui().CmdOpenPort->click();
        QDeadlineTimer deadline(120000);
        while (w.counters().recvTotal() < line.size() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        w.receive().area().flush();
        settle(w.ui().TxtRecv);
        areaSeconds = double(t.nsecsElapsed()) / 1e9;
        if (w.counters().recvTotal() < line.size())
            std::printf("  (time limit: %d of %lld bytes)\n", w.counters().recvTotal(), static_cast<long long>(line.size()));
    }
    // The same arrivals into a bare edit, appended at the end, emptied past the same cap.
    double bareSeconds = 0;
    {
        auto bare = bareEdit(areaSize);
        PacedPeer peer(line);
        const quint16 port = peer.start();
        QTcpSocket s;
        qint64 got = 0, shown = 0;
        QObject::connect(&s, &QIODevice::readyRead, &s, [&] {
            const QByteArray d = s.readAll();
            got += d.size();
            if (shown + d.size() > ReceiveArea::Cap) {
                bare->clear();
                shown = 0;
            }
            QTextCursor c(bare->document());
            c.movePosition(QTextCursor::End);
            c.insertText(QString::fromLatin1(d));
            shown += d.size();
        });
        QElapsedTimer t;
        t.start();
        s.connectToHost(QHostAddress::LocalHost, port);
        QDeadlineTimer deadline(120000);
        while (got < line.size() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle(bare.get());
        bareSeconds = double(t.nsecsElapsed()) / 1e9;
    }
    std::printf("  receive area %.3f s, bare edit %.3f s, ratio %.1fx\n", areaSeconds, bareSeconds,
                bareSeconds / areaSeconds);
}

const BenchRegistrar registrar("longline", [] {
    pasteIntoSendArea();
    setIntoAreas();
    arrivalIntoReceiveArea();
});

} // namespace
