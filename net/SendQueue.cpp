#include "net/SendQueue.h"

#include "net/LinkWatch.h"

#include <QIODevice>
#include <QTcpSocket>

#include <utility>

namespace {

// One read of a queued file.
constexpr qint64 kBlock = 1 << 20;
// The socket is fed while it has less than this left to write.
constexpr qint64 kLowWater = qint64(4) << 20;
// Read blocks kept for reuse at the most: a few more than the socket holds at once.
constexpr qsizetype kMaxBlocks = kLowWater / kBlock + 2;

} // namespace

SendQueue::SendQueue(QTcpSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    // Every write to the system is reported here, also one made while a report is handled.
    connect(socket, &QIODevice::channelBytesWritten, this, [this](int, qint64 bytes) {
        onWritten(bytes);
        feed();
    });
}

SendQueue::~SendQueue() = default;

qint64 SendQueue::writeNow(const QByteArray &bytes, quint64 id)
{
    const qint64 n = m_socket->write(bytes);
    if (n > 0) {
        qint64 fileBytes = 0;
        hand(Piece{Piece::Bytes, id, n == bytes.size() ? bytes : bytes.left(n)}, fileBytes);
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

void SendQueue::closeWhenDone()
{
    if (m_phase != Phase::Open)
        return;
    m_phase = Phase::Closing;
    feed();
}

// Hands the socket what is queued, oldest first, until it holds a few MiB to write.
void SendQueue::feed()
{
    if (m_feeding || (m_phase != Phase::Open && m_phase != Phase::Closing)
        || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_feeding = true;
    qint64 fileBytes = 0;
    while (m_handedBytes < kLowWater) {
        const Piece piece = takeNext();
        if (piece.kind == Piece::None)
            break;
        if (piece.kind == Piece::FileFailed) {
            reportFailed(piece, fileBytes);
            continue; // what was queued after the file goes on
        }
        // Taken from the queue, it counts as handed on even if the socket refuses it: the
        // connection is then gone, and its end accounts for it.
        hand(piece, fileBytes);
        if (m_socket->write(piece.bytes) < 0)
            break;
    }
    m_feeding = false;
    if (fileBytes > 0)
        Q_EMIT fileBytesSent(fileBytes);
    if (m_phase == Phase::Closing && m_items.empty())
        m_socket->disconnectFromHost();
}

SendQueue::Drain SendQueue::drain(LinkWatch &spare)
{
    if (m_phase == Phase::Over)
        return Drain::Done;
    if (m_feeding)
        return Drain::Blocked;
    m_phase = Phase::Draining;
    m_feeding = true;
    qint64 fileBytes = 0;
    Drain result = Drain::Blocked;
    for (;;) {
        if (m_handed.empty()) {
            const Piece piece = takeNext();
            if (piece.kind == Piece::None) {
                result = Drain::Done;
                break;
            }
            if (piece.kind == Piece::FileFailed) {
                reportFailed(piece, fileBytes);
                continue;
            }
            hand(piece, fileBytes);
        }
        const Handed &h = m_handed.front();
        const qint64 n = spare.write(h.bytes.constData() + m_handedOffset, h.bytes.size() - m_handedOffset);
        if (n < 0) {
            result = Drain::Gone;
            break;
        }
        if (n == 0)
            break; // no room now
        onWritten(n);
    }
    m_feeding = false;
    if (fileBytes > 0)
        Q_EMIT fileBytesSent(fileBytes);
    return result;
}

void SendQueue::end()
{
    if (m_phase == Phase::Over)
        return;
    m_phase = Phase::Over;
    if (waiting() == 0)
        return;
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

void SendQueue::hand(const Piece &piece, qint64 &fileBytes)
{
    m_handed.push_back(Handed{piece.bytes, piece.id});
    m_handedBytes += piece.bytes.size();
    if (piece.kind == Piece::FileBlock)
        fileBytes += piece.bytes.size();
}

// The file's progress so far, then its failure.
void SendQueue::reportFailed(const Piece &piece, qint64 &fileBytes)
{
    if (fileBytes > 0)
        Q_EMIT fileBytesSent(std::exchange(fileBytes, 0));
    Q_EMIT fileFailed(piece.failedAt, piece.id);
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

SendQueue::Piece SendQueue::takeNext()
{
    if (m_items.empty())
        return {};
    Item &item = m_items.front();
    if (!item.file) {
        Piece piece{Piece::Bytes, item.id, std::move(item.bytes)};
        m_queued -= piece.bytes.size();
        m_items.pop_front();
        return piece;
    }
    // The block is shared with the socket's buffer rather than copied into it; it is read
    // into again once the socket has written it.
    QByteArray &block = freeBlock();
    block.resize(qMin(kBlock, item.remaining));
    const qint64 n = item.file->read(block.data(), block.size());
    if (n <= 0) {
        Piece failed{Piece::FileFailed, item.id, {}, item.sent};
        m_queued -= item.remaining;
        m_items.pop_front();
        return failed;
    }
    block.resize(n);
    item.remaining -= n;
    item.sent += n;
    m_queued -= n;
    Piece piece{Piece::FileBlock, item.id, block};
    if (item.remaining == 0)
        m_items.pop_front();
    return piece;
}
