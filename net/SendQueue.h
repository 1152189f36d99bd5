#pragma once
// What waits to go out on one TCP connection, oldest first: blocks of bytes and ranges of
// files. A file is read in blocks of about 1 MiB only while the socket has less than a few
// MiB left to write, so sending a file of any size holds a few MiB at the most.
//
// The queue also keeps the account of the connection: what it has handed to the socket is
// held (shared, not copied) until the socket reports it written to the system, so when the
// connection ends it knows exactly what never left. After the peer's orderly close the
// network layer gives the connection up at once; given a second descriptor of the same
// connection, the queue goes on writing there what is still waiting while the peer reads.
#include "net/SendCut.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>
#include <memory>

class QIODevice;
class QSocketNotifier;
class QTcpSocket;
class QTimer;

class SendQueue : public QObject {
    Q_OBJECT
public:
    // Lives as a child of the socket and feeds it as it drains.
    explicit SendQueue(QTcpSocket *socket);
    ~SendQueue() override;

    // Bytes still to go: those queued here and those handed to the socket but not yet
    // written to the system.
    qint64 waiting() const { return m_queued + m_handedBytes; }
    // Nothing is queued here (the socket itself may still be writing).
    bool isEmpty() const { return m_items.empty(); }
    // Writing on the second descriptor after the peer's close; drainEnded follows.
    bool isDraining() const { return m_draining; }

    // Hands the bytes of send `id` to the socket at once; returns what it took, or -1.
    qint64 writeNow(const QByteArray &bytes, quint64 id);
    // Queues the bytes of send `id` after everything queued before them.
    void appendBytes(const QByteArray &bytes, quint64 id);
    // Queues `length` bytes of `file` (send `id`), read from where it stands, after
    // everything queued before them.
    void appendFile(std::unique_ptr<QIODevice> file, qint64 length, quint64 id);
    // The peer has closed its side: when the socket gives the connection up, what is still
    // waiting goes out through `descriptor`, a second descriptor of the same connection,
    // which the queue now owns and closes once done.
    void keepSending(int descriptor);
    // The connection is given up by this end: what is waiting still goes out, for a bounded
    // time, then the connection closes and the socket (with this queue) is deleted.
    // `descriptor` (or -1) is a second descriptor of the connection, as for keepSending.
    void retire(int descriptor);

Q_SIGNALS:
    // `bytes` more of a queued file have been handed to the socket.
    void fileBytesSent(qint64 bytes);
    // Reading queued file `id` failed after `sent` of its bytes had been handed to the
    // socket; the rest of it is not sent.
    void fileFailed(qint64 sent, quint64 id);
    // The connection ended before everything taken had reached the system.
    void cut(const SendCut &cut);
    // Writing after the peer's close has ended, all sent or cut.
    void drainEnded();

private:
    struct Item {
        quint64 id = 0;
        QByteArray bytes;                 // a block of bytes, or
        std::unique_ptr<QIODevice> file;  // a file range:
        qint64 remaining = 0;             //   bytes of it still to read
        qint64 sent = 0;                  //   bytes of it handed to the socket
    };
    // Bytes handed on and not yet written to the system.
    struct Handed {
        QByteArray bytes;
        quint64 id = 0;
    };

    enum class Next { Piece, Failed, None };

    void feed();
    void onSocketGone();
    void onWritten(qint64 bytes);
    void startDrain();
    void drain();
    // Takes the next piece of what is queued (send `id`; `fromFile` when read from a file).
    // Failed: reading a file failed after `failedAt` of its bytes (file `failedId`).
    Next takeNext(QByteArray &piece, quint64 &id, bool &fromFile, qint64 &failedAt, quint64 &failedId);
    void reportTaken(qint64 fileBytes, qint64 failedAt, quint64 failedId);
    // Notes bytes of send `id` as handed on, not yet written to the system.
    void hand(const QByteArray &bytes, quint64 id);
    void armBound();
    void finish();
    void closeSpare();
    QByteArray &freeBlock();

    QTcpSocket *m_socket;
    std::deque<Item> m_items;
    qint64 m_queued = 0;        // bytes of m_items not yet handed to the socket
    std::deque<Handed> m_handed;
    qsizetype m_handedOffset = 0; // bytes of m_handed's first entry already written
    qint64 m_handedBytes = 0;
    quint64 m_lastId = 0;         // the last send taken
    quint64 m_reachedId = 0;      // the send whose bytes were written last, and how many
    qint64 m_reachedInId = 0;
    QList<QByteArray> m_blocks; // read blocks, reused once the socket has let go of them
    bool m_closeWhenDone = false;
    bool m_feeding = false;
    bool m_retired = false;
    bool m_draining = false;
    bool m_ended = false;
    bool m_boundPassed = false;
    int m_spare = -1;                       // the second descriptor, owned
    QSocketNotifier *m_spareReady = nullptr; // room to write on it
    QTimer *m_bound = nullptr;
};
