#pragma once
// What waits to go out on one TCP connection, oldest first: blocks of bytes and ranges of
// files. A file is read in blocks of about 1 MiB only while the socket has less than a few
// MiB left to write, so sending a file of any size holds a few MiB at the most.
//
// The queue also keeps the account of the connection: what it has handed on is held
// (shared, not copied) until it is reported written to the system, so when the connection
// ends it knows exactly what never left. Its link (net/TcpLink.h) decides when the
// connection is over and where the rest goes: through the socket, or through a second
// descriptor of the connection once the socket has given it up.
#include "net/SendCut.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>
#include <memory>

class LinkWatch;
class QIODevice;
class QTcpSocket;

class SendQueue : public QObject {
    Q_OBJECT
public:
    // Feeds `socket` as it drains.
    explicit SendQueue(QTcpSocket *socket, QObject *parent = nullptr);
    ~SendQueue() override;

    // Bytes still to go: those queued here and those handed on but not yet written to the
    // system.
    qint64 waiting() const { return m_queued + m_handedBytes; }
    // Nothing is queued here (the socket itself may still be writing).
    bool isEmpty() const { return m_items.empty(); }
    bool isOver() const { return m_phase == Phase::Over; }

    // Hands the bytes of send `id` to the socket at once; returns what it took, or -1.
    qint64 writeNow(const QByteArray &bytes, quint64 id);
    // Queues the bytes of send `id` after everything queued before them.
    void appendBytes(const QByteArray &bytes, quint64 id);
    // Queues `length` bytes of `file` (send `id`), read from where it stands, after
    // everything queued before them.
    void appendFile(std::unique_ptr<QIODevice> file, qint64 length, quint64 id);

    // The socket closes its side once all that is queued has been handed to it.
    void closeWhenDone();
    // The socket has given the connection up: writes what is still waiting through
    // `spare`, a second descriptor of it, as far as the system takes it now.
    enum class Drain { Blocked, Done, Gone };
    Drain drain(LinkWatch &spare);
    // The connection is over: what never reached the system is reported as a cut, and
    // nothing more is sent.
    void end();

Q_SIGNALS:
    // `bytes` more of a queued file have been handed on.
    void fileBytesSent(qint64 bytes);
    // Reading queued file `id` failed after `sent` of its bytes had been handed on; the
    // rest of it is not sent.
    void fileFailed(qint64 sent, quint64 id);
    // The connection ended before everything taken had reached the system.
    void cut(const SendCut &cut);

private:
    // Open: the socket is fed as it drains. Closing: as Open, and the socket closes once
    // everything is handed to it. Draining: written through the second descriptor. Over.
    enum class Phase { Open, Closing, Draining, Over };

    struct Item {
        quint64 id = 0;
        QByteArray bytes;                 // a block of bytes, or
        std::unique_ptr<QIODevice> file;  // a file range:
        qint64 remaining = 0;             //   bytes of it still to read
        qint64 sent = 0;                  //   bytes of it handed on
    };
    // Bytes handed on and not yet written to the system.
    struct Handed {
        QByteArray bytes;
        quint64 id = 0;
    };
    // The next piece of what is queued.
    struct Piece {
        enum Kind { None, Bytes, FileBlock, FileFailed } kind = None;
        quint64 id = 0;
        QByteArray bytes;
        qint64 failedAt = 0; // FileFailed: the bytes of the file handed on before it failed
    };

    void feed();
    Piece takeNext();
    // Notes bytes of send `id` as handed on, not yet written to the system.
    void hand(const Piece &piece, qint64 &fileBytes);
    void reportFailed(const Piece &piece, qint64 &fileBytes);
    void onWritten(qint64 bytes);
    QByteArray &freeBlock();

    QTcpSocket *m_socket;
    Phase m_phase = Phase::Open;
    bool m_feeding = false;       // feed or drain is on the stack
    std::deque<Item> m_items;
    qint64 m_queued = 0;          // bytes of m_items not yet handed on
    std::deque<Handed> m_handed;
    qsizetype m_handedOffset = 0; // bytes of m_handed's first entry already written
    qint64 m_handedBytes = 0;
    quint64 m_lastId = 0;         // the last send taken
    quint64 m_reachedId = 0;      // the send whose bytes were written last, and how many
    qint64 m_reachedInId = 0;
    QList<QByteArray> m_blocks;   // read blocks, reused once the socket has let go of them
};
