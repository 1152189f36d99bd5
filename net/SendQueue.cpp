#include "net/SendQueue.h"

#include <QIODevice>
#include <QTcpSocket>

namespace {

// One read of a queued file.
constexpr qint64 kBlock = 1 << 20;
// The socket is fed while it has less than this left to write.
constexpr qint64 kLowWater = qint64(4) << 20;
// Read blocks kept for reuse at the most: a few more than the socket holds at once.
constexpr qsizetype kMaxBlocks = kLowWater / kBlock + 2;

} // namespace

SendQueue::SendQueue(QTcpSocket *socket) : QObject(socket), m_socket(socket)
{
    connect(socket, &QIODevice::bytesWritten, this, &SendQueue::feed);
    connect(socket, &QAbstractSocket::disconnected, this, &SendQueue::clear);
}

SendQueue::~SendQueue() = default;

qint64 SendQueue::waiting() const { return m_queued + m_socket->bytesToWrite(); }

void SendQueue::appendBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    Item item;
    item.bytes = bytes;
    m_items.push_back(std::move(item));
    m_queued += bytes.size();
    feed();
}

void SendQueue::appendFile(std::unique_ptr<QIODevice> file, qint64 length)
{
    if (!file || length <= 0)
        return;
    Item item;
    item.file = std::move(file);
    item.remaining = length;
    m_items.push_back(std::move(item));
    m_queued += length;
    feed();
}

void SendQueue::closeWhenDone()
{
    m_closeWhenDone = true;
    feed();
}

void SendQueue::clear()
{
    m_items.clear();
    m_queued = 0;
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

// Hands the socket what is queued, oldest first, until it holds a few MiB to write.
void SendQueue::feed()
{
    if (m_feeding)
        return;
    m_feeding = true;
    qint64 fileBytes = 0;
    qint64 failedAt = -1;
    while (!m_items.empty() && m_socket->bytesToWrite() < kLowWater) {
        Item &item = m_items.front();
        if (!item.file) {
            m_queued -= item.bytes.size();
            const QByteArray bytes = std::move(item.bytes);
            m_items.pop_front();
            if (m_socket->write(bytes) < 0) {
                clear(); // the link is gone; its error comes from the socket
                break;
            }
            continue;
        }
        // The block is shared with the socket's buffer rather than copied into it; it is
        // read into again once the socket has written it.
        QByteArray &block = freeBlock();
        block.resize(qMin(kBlock, item.remaining));
        const qint64 n = item.file->read(block.data(), block.size());
        if (n <= 0) {
            failedAt = item.sent;
            m_queued -= item.remaining;
            m_items.pop_front();
            break;
        }
        block.resize(n);
        if (m_socket->write(block) < 0) {
            clear();
            break;
        }
        item.remaining -= n;
        item.sent += n;
        m_queued -= n;
        fileBytes += n;
        if (item.remaining == 0)
            m_items.pop_front();
    }
    if (m_items.empty() && m_closeWhenDone) {
        m_closeWhenDone = false;
        m_socket->disconnectFromHost();
    }
    m_feeding = false;
    if (fileBytes > 0)
        Q_EMIT fileBytesSent(fileBytes);
    if (failedAt >= 0) {
        Q_EMIT fileFailed(failedAt);
        // What was queued after the file goes on.
        feed();
    }
}
