#pragma once
// One connected TCP link: the socket, what waits to go out on it (net/SendQueue.h) and the
// second descriptor of the connection that tells a reset from a close and writes the rest
// (net/LinkWatch.h), owned together. How the link ends is decided here, once, when the
// network layer tells of it, and the link's state says so:
//
//   Up --(the peer resets)-----------------------------------------------> Reset
//   Up --(the peer closes, nothing waits to go, or no second descriptor)--> Closed
//   Up --(the peer closes while sends wait)--> Draining --(all went, the peer stopped
//                                              reading, or the bound)----> Closed
//   Up --(any other failure)----------------------------------------------> Failed
//   Up --(the connection is gone, and the network layer never said so)-----> Lost
//
// In Draining the peer has closed its side but may still read: the socket has given the
// connection up, and what it had taken goes out through the second descriptor, for a
// bounded time. Whatever of it never reaches the system is reported as a cut.
//
// While Up, the link looks at the connection through the second descriptor once a second:
// ended there twice running, with nothing left to read, while the network layer still
// shows it up, means its notice was lost (Wine loses some), and the link is Lost.
//
// A link is retired when this end is done with it (the user's Close): it lets what it had
// taken go on out, within the same bound, then closes and deletes itself. A retired link
// reports only its file progress and its cut.
#include "net/LinkWatch.h"
#include "net/SendCut.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <memory>

class QIODevice;
class QSocketNotifier;
class QTcpSocket;
class SendQueue;

class TcpLink : public QObject {
    Q_OBJECT
public:
    enum class State { Up, Draining, Closed, Reset, Failed, Lost };
    Q_ENUM(State)

    // How long a link may go on sending what it had taken once this end has retired it or
    // the peer has closed its side.
    static constexpr int kLingerMs = 5000;

    // Takes over `socket` (it becomes the link's child): connected, or already ended by the
    // peer when it is taken over late, which makes the link Closed from the start.
    explicit TcpLink(QTcpSocket *socket, QObject *parent = nullptr);
    ~TcpLink() override;

    State state() const { return m_state; }
    // The failure, when Failed.
    QAbstractSocket::SocketError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // What the peer sent, as the socket holds it (also after the link has ended).
    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxSize);
    QHostAddress peerAddress() const;
    quint16 peerPort() const;
    quint16 localPort() const;

    // Up and not retired: the link takes sends.
    bool takesSends() const;
    // Bytes taken and not yet written to the system.
    qint64 waiting() const;
    // The bytes of send `id`, after everything taken before them: handed to the socket at
    // once when nothing is queued behind it, else queued. Returns what was taken, or -1.
    qint64 send(const QByteArray &bytes, quint64 id);
    // As SendQueue's (send `id`).
    qint64 writeNow(const QByteArray &bytes, quint64 id);
    void appendFile(std::unique_ptr<QIODevice> file, qint64 length, quint64 id);

    void retire();

Q_SIGNALS:
    void stateChanged(TcpLink::State state);
    void readyRead();
    // As SendQueue's.
    void fileBytesSent(qint64 bytes);
    void fileFailed(qint64 sent, quint64 id);
    void cut(const SendCut &cut);

private:
    void onError(QAbstractSocket::SocketError e);
    void onDisconnected();
    void checkStillThere();
    void peerEnded();
    void startDrain();
    void drain();
    void armBound();
    void setState(State s);
    void end(State s);
    void close();

    QTcpSocket *m_socket;
    SendQueue *m_queue;
    LinkWatch m_watch;
    State m_state = State::Up;
    bool m_retired = false;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    QString m_errorString;
    QTimer m_bound;                    // the linger bound, from the first reason to linger
    QTimer m_check;                    // a look at the connection through the watch, while Up
    int m_endedChecks = 0;             // looks in a row that found it ended
    QSocketNotifier *m_room = nullptr; // room to write on the watch, while Draining
};
