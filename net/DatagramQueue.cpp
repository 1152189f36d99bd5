#include "net/DatagramQueue.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QUdpSocket>

namespace {

// Datagrams read ahead of the handlers at the most, and their bytes.
constexpr qsizetype kMaxQueued = 16384;
constexpr qint64 kMaxQueuedBytes = qint64(8) << 20;
// Datagrams read in answer to one report of the socket at the most; the last read asks
// for the next report, which comes at once while more are waiting.
constexpr int kMaxReadsPerReport = 4096;
// Datagrams handed out in one turn of the event loop at the most, and the time it may take.
constexpr int kPerTurn = 256;
constexpr qint64 kTurnBudgetNs = 4'000'000;

} // namespace

DatagramQueue::DatagramQueue(QUdpSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    connect(socket, &QIODevice::readyRead, this, &DatagramQueue::readAll);
}

// Only the socket's report calls this. A queued call runs before the reports of the same
// turn of the event loop, so reading from anywhere else would leave the report that follows
// with nothing to read, and the socket would report no more.
void DatagramQueue::readAll()
{
    if (m_readBuffer.size() < kMaxDatagram + 1)
        m_readBuffer.resize(kMaxDatagram + 1);
    int reads = 0;
    do {
        QHostAddress sender;
        quint16 port = 0;
        const qint64 n = m_socket->readDatagram(m_readBuffer.data(), m_readBuffer.size(), &sender, &port);
        if (n < 0)
            break;
        ++reads;
        if (m_queue.size() >= kMaxQueued || m_bytes + n > kMaxQueuedBytes) {
            ++m_dropped;
            continue;
        }
        m_bytes += n;
        m_queue.append(Datagram{QByteArray(m_readBuffer.constData(), n), sender, port});
    } while (reads < kMaxReadsPerReport && m_socket->hasPendingDatagrams());
    if (!m_queue.isEmpty())
        Q_EMIT arrived();
}

void DatagramQueue::handOut(const std::function<bool(const Datagram &)> &deliver)
{
    QPointer<DatagramQueue> self(this);
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < kPerTurn && !m_queue.isEmpty(); ++n) {
        // Several per turn keep the cost of a turn off each datagram, but never for long.
        if (n > 0 && clock.nsecsElapsed() > kTurnBudgetNs)
            break;
        const Datagram d = m_queue.takeFirst();
        m_bytes -= d.data.size();
        if (d.data.isEmpty())
            continue;
        const bool goOn = deliver(d);
        if (!self || !goOn)
            return;
    }
}
