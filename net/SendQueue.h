#pragma once
// What waits to go out on one TCP connection, oldest first: blocks of bytes and ranges of
// files. A file is read in blocks of about 1 MiB only while the socket has less than a few
// MiB left to write, so sending a file of any size holds a few MiB at the most.
#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>
#include <memory>

class QIODevice;
class QTcpSocket;

class SendQueue : public QObject {
    Q_OBJECT
public:
    // Lives as a child of the socket and feeds it as it drains.
    explicit SendQueue(QTcpSocket *socket);
    ~SendQueue() override;

    // Bytes still to go: those queued here and those the socket has yet to write.
    qint64 waiting() const;
    // Nothing is queued here (the socket itself may still be writing).
    bool isEmpty() const { return m_items.empty(); }

    // Queues bytes after everything queued before them.
    void appendBytes(const QByteArray &bytes);
    // Queues `length` bytes of `file`, read from where it stands, after everything queued
    // before them.
    void appendFile(std::unique_ptr<QIODevice> file, qint64 length);
    // Closes the connection once everything queued has been handed to the socket.
    void closeWhenDone();
    // Drops everything still queued (the connection is gone).
    void clear();

Q_SIGNALS:
    // `bytes` more of a queued file have been handed to the socket.
    void fileBytesSent(qint64 bytes);
    // Reading a queued file failed after `sent` of its bytes had been handed to the socket;
    // the rest of it is not sent.
    void fileFailed(qint64 sent);

private:
    struct Item {
        QByteArray bytes;                 // a block of bytes, or
        std::unique_ptr<QIODevice> file;  // a file range:
        qint64 remaining = 0;             //   bytes of it still to read
        qint64 sent = 0;                  //   bytes of it handed to the socket
    };

    void feed();
    QByteArray &freeBlock();

    QTcpSocket *m_socket;
    std::deque<Item> m_items;
    qint64 m_queued = 0;        // bytes of m_items not yet handed to the socket
    QList<QByteArray> m_blocks; // read blocks, reused once the socket has let go of them
    bool m_closeWhenDone = false;
    bool m_feeding = false;
};
