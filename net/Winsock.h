#pragma once
// The socket component the main window drives: TCP client, TCP server (the listening
// socket itself takes over one accepted connection) or UDP, with events on the UI thread.
//
// State numbers: 0 closed, 1 open (bound), 2 listening, 3 connection pending,
// 4 resolving host, 5 host resolved, 6 connecting, 7 connected, 8 closing (the peer
// closed), 9 error.
//
// A call that cannot be carried out throws AppError at once. Failures found later arrive
// as the Error event with a number (Winsock-style: 10061 refused, 10060 timed out, ...)
// and a description (net/WinsockErrors.h).
//
// A client's connect is a TcpAttempt until it is made; a connected TCP link is a TcpLink,
// which decides how it ends. Its end is raised after the data that came before it: the
// peer's orderly close is State 8 and Closed (after the rest has gone, when it still had
// some to send), a reset Error 10054, a link gone unheard Error 10053, any other failure
// the Error of its own.
//
// Over UDP, Bind makes a UdpEndpoint, which sends the datagrams and reads ahead those that
// arrive; a failure of its socket outside a send is the Error event.
#include "net/RequestQueue.h"
#include "net/SendCut.h"
#include "net/TcpLink.h"
#include "net/WinsockErrors.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QList>
#include <functional>
#include <memory>

class TcpAttempt;
class UdpEndpoint;
class QIODevice;
class QTcpServer;
class QTcpSocket;

class Winsock : public QObject {
    Q_OBJECT
public:
    enum StateValue : qint16 {
        sckClosed = 0,
        sckOpen = 1,
        sckListening = 2,
        sckConnectionPending = 3,
        sckResolvingHost = 4,
        sckHostResolved = 5,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9,
    };
    enum ProtocolValue : qint32 { sckTCPProtocol = 0, sckUDPProtocol = 1 };

    explicit Winsock(QObject *parent = nullptr);
    ~Winsock() override;

    // Loopback only: every component from then on refuses to connect or send to a host other
    // than this machine's loopback (127.0.0.1, ::1, localhost), before any socket is made.
    // Off in the program; the tests and benchmarks turn it on before they open anything.
    static void setLoopbackOnly(bool on);
    static bool loopbackOnly();
    // How long a connect may go without an answer from the system before it is given up
    // as timed out (net/TcpAttempt.h). Tests shorten it; 0 puts the system's back.
    static void setConnectAnswerBound(int ms);

    qint32 Protocol() const { return m_protocol; }
    // Allowed only while closed; throws otherwise or for a value other than 0 and 1.
    void setProtocol(qint32 p);

    qint16 State() const { return m_state; }
    // The peer has closed the TCP link (State 8) and Closed is still to come: the link is
    // still sending what it had taken. A Close ends that wait, and no Closed follows.
    bool peerCloseWaiting() const;

    QString RemoteHost() const { return m_remoteHost; }
    void setRemoteHost(const QString &host);
    qint32 RemotePort() const { return m_remotePort; }
    // Throws for a value outside 0..65535.
    void setRemotePort(qint32 port);
    qint32 LocalPort() const;
    void setLocalPort(qint32 port);

    // The machine's dotted IPv4 address (127.0.0.1 when it has no other).
    QString LocalIP() const;
    // The peer's address after an accept, the sender's after each arrival.
    QString RemoteHostIP() const { return m_remoteHostIP; }

    void Close();
    void Connect();
    void Bind(const QString &localPort);
    void Listen();
    void Accept(qint32 requestID);
    // Returns the number of bytes the socket accepted. On TCP the send gets a number
    // (lastSendId), by which sendCut tells whether it went.
    qint64 SendData(const QByteArray &data);
    // A text goes as its bytes in the system's multi-byte code page.
    qint64 SendData(const QString &text);
    // TCP only: queues `length` bytes of `file` (read from where it stands) after what was
    // sent before; they are read and sent in blocks as the link drains, and fileSent reports
    // each block handed to the socket. Returns `length`. Refused as SendData is.
    qint64 SendFile(std::unique_ptr<QIODevice> file, qint64 length);
    // The number of the last send taken on a TCP link; 0 after a UDP send or before any.
    quint64 lastSendId() const { return m_lastSendId; }
    // The bytes of the DataArrival being handled (all of them; they are consumed).
    void GetData(QByteArray &data);
    // Datagrams read from the socket but dropped because too many waited to be handled
    // (for measurements).
    quint64 datagramsDropped() const;

Q_SIGNALS:
    void Connected();                       // the client's connection is established
    void ConnectionRequest(qint32 requestID);
    void DataArrival(qint32 bytesTotal);
    // The peer closed the TCP connection. What the link had taken to send still goes out
    // first while the peer reads, for a bounded time (State is 8 meanwhile).
    void Closed();
    void Error(qint16 number, const QString &description);
    // `bytes` more of a file queued by SendFile have been handed to the socket (also after
    // a Close, which lets an accepted file go on out).
    void fileSent(qint64 bytes);
    // Reading file `id` queued by SendFile failed after `sent` of its bytes had been handed
    // to the socket; the rest of it is not sent, and nothing more of it is reported.
    void fileSendFailed(qint64 sent, quint64 id);
    // A TCP link ended (reset, or given up after a close) before all it had taken reached
    // the system: which sends were cut, and how many bytes counted as sent never left. Also
    // after a Close, and after the link's last fileSent.
    void sendCut(const SendCut &cut);

private:
    void setState(StateValue s) { m_state = s; }
    void takeLink(QTcpSocket *s);
    void onLinkState(TcpLink::State s);
    void raiseLinkEnd();
    void onNewConnection();
    void offerNext();
    void pump();
    void pumpLink();
    void deliverDatagrams();
    void deliver(const QByteArray &bytes);
    void failLink(const Failure &f);
    // Events of a session are dropped once the socket is closed; the others are not.
    void post(std::function<void()> fn, bool sessionBound = true);
    void checkTcpSendable() const;
    void onFileBytesSent(qint64 bytes);
    void schedulePump();
    void scheduleOffer();
    void dropSockets();
    static quint16 parsePort(const QString &text);

    qint32 m_protocol = sckTCPProtocol;
    qint16 m_state = sckClosed;
    QString m_remoteHost;
    qint32 m_remotePort = 0;
    qint32 m_localPort = 0;
    QString m_remoteHostIP;

    TcpAttempt *m_attempt = nullptr;   // a client's connection while it is being made
    TcpLink *m_link = nullptr;         // the client's or the accepted connection
    qint64 m_fileBytesUnreported = 0;  // handed to a socket, fileSent not yet raised
    QTcpServer *m_server = nullptr;    // while bound/listening
    UdpEndpoint *m_udp = nullptr;      // while bound, over UDP
    QHostAddress m_lastSender;         // the last sender and its dotted form
    QString m_lastSenderText;
    RequestQueue m_requests;           // offered or waiting to be offered, not yet accepted
    qint32 m_offering = 0;             // the request whose ConnectionRequest is running

    // Every Close starts a new session; work queued for an older one is dropped.
    quint64 m_session = 0;
    bool m_pumpQueued = false;
    bool m_offerQueued = false;
    quint64 m_nextSendId = 0;          // numbers of TCP sends, over all links
    quint64 m_lastSendId = 0;

    QByteArray *m_arrival = nullptr;   // the bytes of the DataArrival being handled
};
