#include "net/SendQueue.h"

#include <QIODevice>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// One read of a queued file.
constexpr qint64 kBlock = 1 << 20;
// The socket is fed while it has less than this left to write.
constexpr qint64 kLowWater = qint64(4) << 20;
// Read blocks kept for reuse at the most: a few more than the socket holds at once.
constexpr qsizetype kMaxBlocks = kLowWater / kBlock + 2;
// How long a connection may go on sending what it had taken once this end gives it up or
// the peer has closed its side.
constexpr int kLingerMs = 5000;

// Writes on the second descriptor without waiting: the bytes written, 0 when there is no
// room now, -1 when the connection is gone.
qint64 writeSpare(int fd, const char *data, qint64 size)
{
#ifdef Q_OS_LINUX
    for (;;) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
#else
    Q_UNUSED(fd);
    Q_UNUSED(data);
    Q_UNUSED(size);
    return -1;
#endif
}

void closeDescriptor(int fd)
{
#ifdef Q_OS_LINUX
    ::close(fd);
#else
    Q_UNUSED(fd);
#endif
}

} // namespace

SendQueue::SendQueue(QTcpSocket *socket) : QObject(socket), m_socket(socket)
{
    // Every write to the system is reported here, also one made while a report is handled.
    connect(socket, &QIODevice::channelBytesWritten, this, [this](int, qint64 bytes) {
        onWritten(bytes);
        feed();
    });
    connect(socket, &QAbstractSocket::disconnected, this, &SendQueue::onSocketGone);
}

SendQueue::~SendQueue() { closeSpare(); }

qint64 SendQueue::writeNow(const QByteArray &bytes, quint64 id)
{
    const qint64 n = m_socket->write(bytes);
    if (n > 0) {
        hand(n == bytes.size() ? bytes : bytes.left(n), id);
        m_lastId = id;
    }
    return n;
}

void SendQueue::appendBytes(const QByteArray &bytes, quint64 id)
{
    if (bytes.isEmpty())
        return;
    Item item;
    item.id = id;
    item.bytes = bytes;
    m_items.push_back(std::move(item));
    m_queued += bytes.size();
    m_lastId = id;
    feed();
}

void SendQueue::appendFile(std::unique_ptr<QIODevice> file, qint64 length, quint64 id)
{
    if (!file || length <= 0)
        return;
    Item item;
    item.id = id;
    item.file = std::move(file);
    item.remaining = length;
    m_items.push_back(std::move(item));
    m_queued += length;
    m_lastId = id;
    feed();
}

void SendQueue::keepSending(int descriptor)
{
    if (m_ended) {
        closeDescriptor(descriptor);
        return;
    }
    closeSpare();
    m_spare = descriptor;
}

void SendQueue::retire(int descriptor)
{
    m_retired = true;
    if (descriptor >= 0) {
        if (m_spare < 0)
            m_spare = descriptor;
        else
            closeDescriptor(descriptor);
    }
    if (m_ended) {
        closeSpare();
        m_socket->deleteLater();
        return;
    }
    if (m_draining)
        return; // the socket goes when the drain ends
    if (m_socket->state() == QAbstractSocket::ConnectedState && waiting() > 0) {
        armBound();
        m_closeWhenDone = true;
        feed();
        return;
    }
    // Nothing left to send: the connection closes now. The second descriptor goes first,
    // since closing the socket sends nothing while it is open.
    finish();
    m_socket->abort();
}

void SendQueue::hand(const QByteArray &bytes, quint64 id)
{
    m_handed.push_back(Handed{bytes, id});
    m_handedBytes += bytes.size();
}

void SendQueue::onWritten(qint64 bytes)
{
    while (bytes > 0 && !m_handed.empty()) {
        const Handed &h = m_handed.front();
        const qint64 n = qMin<qint64>(bytes, h.bytes.size() - m_handedOffset);
        if (h.id != m_reachedId) {
            m_reachedId = h.id;
            m_reachedInId = 0;
        }
        m_reachedInId += n;
        m_handedOffset += n;
        m_handedBytes -= n;
        bytes -= n;
        if (m_handedOffset == h.bytes.size()) {
            m_handed.pop_front();
            m_handedOffset = 0;
        }
    }
}

// A block the socket no longer shares, or a new one while there are few.
QByteArray &SendQueue::freeBlock()
{
    for (QByteArray &b : m_blocks) {
        if (b.isDetached())
            return b;
    }
    if (m_blocks.size() >= kMaxBlocks)
        m_blocks.removeFirst(); // still held by the socket, which frees it when written
    m_blocks.append(QByteArray(kBlock, Qt::Uninitialized));
    return m_blocks.last();
}

SendQueue::Next SendQueue::takeNext(QByteArray &piece, quint64 &id, bool &fromFile, qint64 &failedAt,
                                    quint64 &failedId)
{
    if (m_items.empty())
        return Next::None;
    Item &item = m_items.front();
    id = item.id;
    if (!item.file) {
        m_queued -= item.bytes.size();
        piece = std::move(item.bytes);
        fromFile = false;
        m_items.pop_front();
        return Next::Piece;
    }
    // The block is shared with the socket's buffer rather than copied into it; it is read
    // into again once the socket has written it.
    QByteArray &block = freeBlock();
    block.resize(qMin(kBlock, item.remaining));
    const qint64 n = item.file->read(block.data(), block.size());
    if (n <= 0) {
        failedAt = item.sent;
        failedId = item.id;
        m_queued -= item.remaining;
        m_items.pop_front();
        return Next::Failed;
    }
    block.resize(n);
    item.remaining -= n;
    item.sent += n;
    m_queued -= n;
    piece = block;
    fromFile = true;
    if (item.remaining == 0)
        m_items.pop_front();
    return Next::Piece;
}

void SendQueue::reportTaken(qint64 fileBytes, qint64 failedAt, quint64 failedId)
{
    if (fileBytes > 0)
        Q_EMIT fileBytesSent(fileBytes);
    if (failedAt >= 0) {
        Q_EMIT fileFailed(failedAt, failedId);
        // What was queued after the file goes on.
        if (m_draining)
            drain();
        else
            feed();
    }
}

// Hands the socket what is queued, oldest first, until it holds a few MiB to write.
void SendQueue::feed()
{
    if (m_feeding || m_ended || m_draining || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_feeding = true;
    qint64 fileBytes = 0;
    qint64 failedAt = -1;
    quint64 failedId = 0;
    while (m_handedBytes < kLowWater) {
        QByteArray piece;
        quint64 id = 0;
        bool fromFile = false;
        if (takeNext(piece, id, fromFile, failedAt, failedId) != Next::Piece)
            break;
        // Taken from the queue, it counts as handed on even if the socket refuses it: the
        // connection is then gone, and its end accounts for it.
        hand(piece, id);
        if (fromFile)
            fileBytes += piece.size();
        if (m_socket->write(piece) < 0)
            break;
    }
    if (m_items.empty() && m_closeWhenDone) {
        m_closeWhenDone = false;
        m_socket->disconnectFromHost();
    }
    m_feeding = false;
    reportTaken(fileBytes, failedAt, failedId);
}

// The socket has let the connection go: what is still waiting goes out through the second
// descriptor if there is one, else it is cut.
void SendQueue::onSocketGone()
{
    if (m_ended || m_draining)
        return;
    if (waiting() > 0 && m_spare >= 0 && !m_boundPassed) {
        startDrain();
        return;
    }
    finish();
}

void SendQueue::startDrain()
{
    m_draining = true;
    armBound();
    m_spareReady = new QSocketNotifier(qintptr(m_spare), QSocketNotifier::Write, this);
    m_spareReady->setEnabled(false);
    connect(m_spareReady, &QSocketNotifier::activated, this, &SendQueue::drain);
    drain();
}

// Writes what is waiting on the second descriptor as far as the system takes it.
void SendQueue::drain()
{
    if (!m_draining || m_feeding)
        return;
    m_feeding = true;
    qint64 fileBytes = 0;
    qint64 failedAt = -1;
    quint64 failedId = 0;
    bool over = false; // all written, or the connection is gone
    for (;;) {
        if (m_handed.empty()) {
            QByteArray piece;
            quint64 id = 0;
            bool fromFile = false;
            const Next next = takeNext(piece, id, fromFile, failedAt, failedId);
            if (next == Next::Failed)
                break;
            if (next == Next::None) {
                over = true;
                break;
            }
            hand(piece, id);
            if (fromFile)
                fileBytes += piece.size();
        }
        const Handed &h = m_handed.front();
        const qint64 n = writeSpare(m_spare, h.bytes.constData() + m_handedOffset, h.bytes.size() - m_handedOffset);
        if (n < 0) {
            over = true;
            break;
        }
        if (n == 0)
            break; // no room now: the notifier calls again
        onWritten(n);
    }
    m_feeding = false;
    if (m_spareReady)
        m_spareReady->setEnabled(!over && failedAt < 0);
    if (over) {
        if (fileBytes > 0)
            Q_EMIT fileBytesSent(fileBytes);
        finish();
        return;
    }
    reportTaken(fileBytes, failedAt, failedId);
}

void SendQueue::armBound()
{
    if (m_bound)
        return; // one bound for the connection, from the first reason to finish
    m_bound = new QTimer(this);
    m_bound->setSingleShot(true);
    connect(m_bound, &QTimer::timeout, this, [this] {
        m_boundPassed = true;
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort(); // its disconnected signal ends the queue
        finish();
    });
    m_bound->start(kLingerMs);
}

// The connection is over for this queue: what never reached the system is reported, the
// second descriptor closed, and a retired socket deleted.
void SendQueue::finish()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_bound)
        m_bound->stop();
    if (m_spareReady) {
        m_spareReady->setEnabled(false);
        m_spareReady->deleteLater();
        m_spareReady = nullptr;
    }
    const bool drained = m_draining;
    m_draining = false;
    if (waiting() > 0) {
        SendCut c;
        c.cutId = !m_handed.empty() ? m_handed.front().id : m_items.front().id;
        c.cutSent = c.cutId == m_reachedId ? m_reachedInId : 0;
        c.lastId = m_lastId;
        qsizetype offset = m_handedOffset;
        for (const Handed &h : m_handed) {
            c.addDropped(h.id, h.bytes.size() - offset);
            offset = 0;
        }
        for (const Item &i : m_items) {
            if (!i.file)
                c.addDropped(i.id, i.bytes.size());
        }
        m_items.clear();
        m_handed.clear();
        m_handedOffset = 0;
        m_handedBytes = 0;
        m_queued = 0;
        Q_EMIT cut(c);
    }
    closeSpare();
    if (drained)
        Q_EMIT drainEnded();
    if (m_retired)
        m_socket->deleteLater();
}

void SendQueue::closeSpare()
{
    if (m_spare >= 0) {
        closeDescriptor(m_spare);
        m_spare = -1;
    }
}
