#include "net/Winsock.h"

#include "net/SendQueue.h"

#include "codec/Encoding.h"
#include "codec/AppError.h"
#include "codec/WholeNumber.h"
#include "net/WinsockErrors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <limits>

namespace {

// Largest piece of a TCP stream handed to one DataArrival, and the most the socket reads
// ahead of the handlers: a flood is taken in steps of this size, never all at once.
constexpr qint64 kChunk = 1 << 20;
// Largest UDP payload over IPv4 (65535 less the IP and UDP headers).
constexpr qint64 kMaxDatagram = 65507;
// Bytes that may wait in a TCP connection's send queue (files queued whole included) before
// further sends are refused.
constexpr qint64 kMaxQueuedSend = qint64(64) << 20;
// Datagrams read ahead of the handlers at the most, and their bytes; past either bound a
// datagram read from the socket is dropped, as the system drops one it has no room for.
constexpr qsizetype kMaxQueuedDatagrams = 16384;
constexpr qint64 kMaxQueuedDatagramBytes = kChunk * 8;
// Datagrams read in answer to one report of the socket at the most; the last read asks
// for the next report, which comes at once while more are waiting.
constexpr int kMaxReadsPerReport = 4096;
// The receive buffer asked of the system for a UDP endpoint.
constexpr qint64 kReceiveBuffer = qint64(4) << 20;
// Datagrams handed out by one queued call at the most, and the time it may take.
constexpr int kDatagramsPerPump = 256;
constexpr qint64 kPumpBudgetNs = 4'000'000;

[[noreturn]] void raise(int number, const QString &description)
{
    throw AppError(number, description);
}

[[noreturn]] void raise(SocketFailure f, const QStringList &values = {})
{
    throw AppError(socketFailureNumber(f), socketFailureText(f, values));
}

// Set by the tests and benchmarks so that none of them, whatever it does, can reach a host
// other than this machine's loopback: a connect or datagram elsewhere is refused.
bool g_loopbackOnly = false;

void checkLoopbackOnly(const QString &host)
{
    if (!g_loopbackOnly)
        return;
    const QHostAddress a(host.trimmed());
    if (a.isLoopback() || host.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return;
    raise(SocketFailure::LoopbackOnly, {host});
}

// Dotted form of an address; an IPv4 client reached through a dual-stack socket shows as
// its plain IPv4 address.
QString displayAddress(const QHostAddress &a)
{
    bool v4 = false;
    const quint32 ip4 = a.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ip4).toString();
    QHostAddress plain(a);
    plain.setScopeId(QString());
    return plain.toString();
}

QString endpoint(const QString &host, qint32 port)
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

bool sameText(const QString &qtText, const char *english)
{
    return qtText == QLatin1String(english)
        || qtText == QCoreApplication::translate("QNativeSocketEngine", english);
}

struct Failure {
    qint16 number;
    QString description;
};

Failure failure(SocketFailure f, const QStringList &values = {})
{
    return {qint16(socketFailureNumber(f)), socketFailureText(f, values)};
}

// The number and text of a failure the network reported, for the link to host:port.
Failure describe(QAbstractSocket::SocketError e, const QString &qtText, const QString &host,
                 qint32 port)
{
    const QString peer = endpoint(host, port);
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return failure(SocketFailure::ConnectionRefused, {peer});
    case QAbstractSocket::RemoteHostClosedError:
        return failure(SocketFailure::ConnectionReset, {peer});
    case QAbstractSocket::HostNotFoundError:
        return failure(SocketFailure::HostNotFound, {host});
    case QAbstractSocket::SocketTimeoutError:
        return failure(SocketFailure::TimedOut, {peer});
    case QAbstractSocket::SocketAccessError:
        return failure(SocketFailure::AccessDenied);
    case QAbstractSocket::SocketResourceError:
        return failure(SocketFailure::OutOfResources);
    case QAbstractSocket::DatagramTooLargeError:
        return failure(SocketFailure::DatagramRefused, {QString::number(kMaxDatagram)});
    case QAbstractSocket::AddressInUseError:
        return failure(SocketFailure::AddressInUse);
    case QAbstractSocket::SocketAddressNotAvailableError:
        return failure(SocketFailure::AddressNotAvailable);
    case QAbstractSocket::NetworkError:
        if (sameText(qtText, "Network unreachable"))
            return failure(SocketFailure::NetworkUnreachable, {host});
        if (sameText(qtText, "Host unreachable"))
            return failure(SocketFailure::HostUnreachable, {host});
        if (sameText(qtText, "Connection timed out"))
            return failure(SocketFailure::TimedOut, {peer});
        break;
    default:
        break;
    }
    return failure(SocketFailure::ConnectionAborted, {peer});
}

// The failure of binding a local port.
Failure describeBind(QAbstractSocket::SocketError e, quint16 port)
{
    switch (e) {
    case QAbstractSocket::AddressInUseError:
        return failure(SocketFailure::PortInUse, {QString::number(port)});
    case QAbstractSocket::SocketAccessError:
        return failure(SocketFailure::PortReserved, {QString::number(port)});
    case QAbstractSocket::SocketAddressNotAvailableError:
        return failure(SocketFailure::PortNotBindable, {QString::number(port)});
    default:
        return failure(SocketFailure::PortNotOpened, {QString::number(port)});
    }
}

[[noreturn]] void raiseWrongState(SocketFailure f, qint16 state)
{
    raise(f, {QString::number(state)});
}

void checkPortRange(qint32 port, const char *which)
{
    if (port < 0 || port > 65535)
        raise(SocketFailure::PortOutOfRange, {QString::fromUtf8(which), QString::number(port)});
}

} // namespace

Winsock::Winsock(QObject *parent) : QObject(parent) {}

Winsock::~Winsock()
{
    ++m_session;
    dropSockets();
}

void Winsock::setProtocol(qint32 p)
{
    if (m_state != sckClosed)
        raiseWrongState(SocketFailure::ProtocolWhileOpen, m_state);
    if (p != sckTCPProtocol && p != sckUDPProtocol)
        raise(SocketFailure::UnknownProtocol, {QString::number(p)});
    m_protocol = p;
}

void Winsock::setRemoteHost(const QString &host) { m_remoteHost = host; }

void Winsock::setRemotePort(qint32 port)
{
    checkPortRange(port, "远程");
    m_remotePort = port;
}

qint32 Winsock::LocalPort() const
{
    if (m_server && m_server->isListening())
        return m_server->serverPort();
    if (m_udp && m_udp->state() == QAbstractSocket::BoundState)
        return m_udp->localPort();
    if (m_tcp && m_tcp->localPort() != 0)
        return m_tcp->localPort();
    return m_localPort;
}

void Winsock::setLocalPort(qint32 port)
{
    checkPortRange(port, "本地");
    m_localPort = port;
}

QString Winsock::LocalIP() const
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ifc : interfaces) {
        const auto flags = ifc.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = ifc.addressEntries();
        for (const QNetworkAddressEntry &e : entries) {
            const QHostAddress ip = e.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

// ---- opening and closing ----

void Winsock::Close()
{
    resumeNext([&] {
        ++m_session;
        m_pumpQueued = false;
        m_offerQueued = false;
        m_peerClosed = false;
        m_peerReset = false;
        m_closedAfterDrain = false;
        m_offerQueue.clear();
        dropSockets();
    });
    m_state = sckClosed;
}

void Winsock::dropSockets()
{
    if (m_tcp) {
        // A link that still has accepted bytes to send lets them go before it closes (the
        // watch goes with it, to go on after a close of the peer); any other closes at once.
        // The socket is deleted later, since this may run inside one of its own signals.
        QTcpSocket *s = m_tcp;
        SendQueue *queue = m_sendQueue;
        m_tcp = nullptr;
        m_sendQueue = nullptr;
        s->disconnect(this);
        queue->retire(takeWatch());
    }
    if (m_server) {
        QTcpServer *srv = m_server;
        m_server = nullptr;
        srv->disconnect(this);
        srv->close();
        srv->deleteLater();
    }
    m_datagrams.clear();
    m_datagramBytes = 0;
    if (m_udp) {
        QUdpSocket *u = m_udp;
        m_udp = nullptr;
        u->disconnect(this);
        u->abort();
        u->deleteLater();
    }
    // Requests waiting to be offered go; the one being offered right now stays for the
    // Accept that usually follows the Close in the same handler.
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it.key() == m_offering) {
            ++it;
            continue;
        }
        it->socket->abort();
        it->socket->deleteLater();
        it = m_requests.erase(it);
    }
}

void Winsock::setLoopbackOnly(bool on) { g_loopbackOnly = on; }

bool Winsock::loopbackOnly() { return g_loopbackOnly; }

void Winsock::Connect()
{
    if (m_state != sckClosed)
        raiseWrongState(SocketFailure::ConnectWhileOpen, m_state);
    if (m_protocol != sckTCPProtocol)
        raise(SocketFailure::ConnectOverUdp);
    const QString host = m_remoteHost.trimmed();
    if (host.isEmpty())
        raise(SocketFailure::NoRemoteHost);
    if (m_remotePort == 0)
        raise(SocketFailure::ConnectToPortZero);
    checkLoopbackOnly(host);

    auto *s = new QTcpSocket(this);
    s->setProxy(QNetworkProxy::NoProxy);
    s->setReadBufferSize(kChunk);
    if (m_localPort != 0 && !s->bind(QHostAddress::Any, quint16(m_localPort))) {
        const Failure f = describeBind(s->error(), quint16(m_localPort));
        delete s;
        raise(f.number, f.description);
    }
    m_tcp = s;
    attachTcp(s);
    connect(s, &QAbstractSocket::connected, this, [this] { onTcpConnected(); });
    connect(s, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState st) {
        if (st == QAbstractSocket::HostLookupState && m_state == sckClosed)
            setState(sckResolvingHost);
        else if (st == QAbstractSocket::ConnectingState
                 && (m_state == sckClosed || m_state == sckResolvingHost))
            setState(sckConnecting);
    });
    // A literal address is used as it is; a name is looked up without blocking.
    s->connectToHost(host, quint16(m_remotePort));
}

void Winsock::Bind(const QString &localPort)
{
    if (m_state != sckClosed)
        raiseWrongState(SocketFailure::BindWhileOpen, m_state);
    const quint16 port = parsePort(localPort);

    if (m_protocol == sckTCPProtocol) {
        // Bound and listening at the system level at once, so a port in use fails here;
        // connections wait in the backlog until Listen starts taking them.
        auto *srv = new QTcpServer(this);
        srv->setProxy(QNetworkProxy::NoProxy);
        // IPv4, as the addresses the window shows and aims at are dotted IPv4 ones.
        if (!srv->listen(QHostAddress::AnyIPv4, port)) {
            const Failure f = describeBind(srv->serverError(), port);
            delete srv;
            raise(f.number, f.description);
        }
        srv->pauseAccepting();
        connect(srv, &QTcpServer::newConnection, this, [this] { guardRoutine([this] { onNewConnection(); }); });
        connect(srv, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError e) {
            if (!m_server)
                return;
            const Failure f = describe(e, m_server->errorString(), LocalIP(), m_server->serverPort());
            failLink(f.number, f.description);
        });
        m_server = srv;
        m_localPort = srv->serverPort();
    } else {
        auto *u = new QUdpSocket(this);
        u->setProxy(QNetworkProxy::NoProxy);
        // No address sharing: another socket on the port must make this fail.
        if (!u->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress)) {
            const Failure f = describeBind(u->error(), port);
            delete u;
            raise(f.number, f.description);
        }
        // Room for a few MiB of datagrams at the system level: the default holds only a
        // few hundred small ones, which one slow frame of the window can overflow.
        u->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(kReceiveBuffer));
        connect(u, &QIODevice::readyRead, this, [this] { readDatagrams(); });
        connect(u, &QAbstractSocket::errorOccurred, this, [this, u] { onSocketError(u); });
        m_udp = u;
        m_localPort = u->localPort();
    }
    setState(sckOpen);
}

void Winsock::Listen()
{
    if (m_protocol != sckTCPProtocol || !m_server || m_state != sckOpen)
        raiseWrongState(SocketFailure::ListenUnbound, m_state);
    m_server->resumeAccepting();
    setState(sckListening);
}

void Winsock::Accept(qint32 requestID)
{
    if (m_protocol != sckTCPProtocol || m_state != sckClosed)
        raiseWrongState(SocketFailure::AcceptWhileOpen, m_state);
    auto it = m_requests.find(requestID);
    if (it == m_requests.end())
        raise(SocketFailure::NoSuchRequest, {QString::number(requestID)});
    const Request r = *it;
    m_requests.erase(it);

    QTcpSocket *s = r.socket;
    // Take in, without waiting, what the client may have sent or whether it has closed
    // since it was offered.
    if (s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0)
        s->waitForReadyRead(0);
    const bool gone = s->state() != QAbstractSocket::ConnectedState;
    if (gone && s->bytesAvailable() == 0) {
        s->abort();
        s->deleteLater();
        raise(SocketFailure::ClientLeftBeforeAccept, {endpoint(r.ip, r.port)});
    }
    m_tcp = s;
    attachTcp(s);
    m_remoteHostIP = r.ip;
    m_remotePort = r.port;
    m_peerClosed = gone;
    m_peerReset = false;
    if (!gone)
        watchLink();
    setState(sckConnected);
    // What the client sent before the accept, and its close, follow as events.
    if (gone || s->bytesAvailable() > 0)
        schedulePump();
}

// ---- sending and receiving ----

qint64 Winsock::SendData(const QByteArray &data)
{
    if (data.isEmpty())
        return 0;
    if (m_protocol == sckTCPProtocol) {
        checkTcpSendable();
        const quint64 id = m_nextSendId + 1;
        // Behind a queued file, the bytes wait their turn.
        if (!m_sendQueue->isEmpty()) {
            m_sendQueue->appendBytes(data, id);
            m_nextSendId = m_lastSendId = id;
            return data.size();
        }
        m_inWrite = true;
        const qint64 n = m_sendQueue->writeNow(data, id);
        m_inWrite = false;
        if (n < 0) {
            const Failure f = describe(m_tcp->error(), m_tcp->errorString(), m_remoteHostIP, m_remotePort);
            raise(f.number, f.description);
        }
        m_nextSendId = m_lastSendId = id;
        return n;
    }

    if (!m_udp || m_state != sckOpen)
        raise(SocketFailure::UdpNotOpen);
    QHostAddress to;
    if (!to.setAddress(m_remoteHost.trimmed()))
        raise(SocketFailure::RemoteHostNotAddress, {m_remoteHost});
    bool v4 = false;
    const quint32 ip4 = to.toIPv4Address(&v4);
    if (!v4)
        raise(SocketFailure::RemoteHostIPv6, {m_remoteHost.trimmed()});
    to = QHostAddress(ip4);
    checkLoopbackOnly(to.toString());
    if (m_remotePort == 0)
        raise(SocketFailure::SendToPortZero);
    if (data.size() > kMaxDatagram)
        raise(SocketFailure::DatagramTooLong,
              {QString::number(data.size()), QString::number(kMaxDatagram)});
    m_inWrite = true;
    qint64 n = m_udp->writeDatagram(data, to, quint16(m_remotePort));
    // A port-unreachable notice left by an earlier datagram may be returned by this send
    // instead of the result; it says nothing about this datagram, which is tried again.
    if (n < 0 && m_udp->error() == QAbstractSocket::ConnectionRefusedError)
        n = m_udp->writeDatagram(data, to, quint16(m_remotePort));
    m_inWrite = false;
    if (n < 0) {
        const Failure f = describe(m_udp->error(), m_udp->errorString(), to.toString(), m_remotePort);
        raise(f.number, f.description);
    }
    m_lastSendId = 0;
    return n;
}

qint64 Winsock::SendData(const QString &text)
{
    return SendData(Encoding::toAnsi(text));
}

qint64 Winsock::SendFile(std::unique_ptr<QIODevice> file, qint64 length)
{
    if (!file || length <= 0)
        return 0;
    if (m_protocol != sckTCPProtocol)
        raise(SocketFailure::FileOverUdp);
    checkTcpSendable();
    const quint64 id = ++m_nextSendId;
    m_sendQueue->appendFile(std::move(file), length, id);
    m_lastSendId = id;
    return length;
}

// A TCP send needs an established connection and room in its queue.
void Winsock::checkTcpSendable() const
{
    if (!m_tcp || m_state != sckConnected)
        raise(SocketFailure::NotConnected);
    // The link has ended; its Closed or Error event is on the way and tells of it.
    if (m_tcp->state() != QAbstractSocket::ConnectedState)
        raise(SocketFailure::LinkEnded);
    // A peer that stops reading must not make the queue grow without end: once this much
    // is still waiting to go, further sends are refused until it drains.
    const qint64 waiting = m_sendQueue->waiting();
    if (waiting >= kMaxQueuedSend)
        raise(SocketFailure::SendQueueFull, {QString::number(waiting)});
}

// File progress is raised once per turn of the event loop, however many blocks went.
void Winsock::onFileBytesSent(qint64 bytes)
{
    const bool queued = m_fileBytesUnreported > 0;
    m_fileBytesUnreported += bytes;
    if (queued)
        return;
    post([this] {
        const qint64 n = m_fileBytesUnreported;
        m_fileBytesUnreported = 0;
        Q_EMIT fileSent(n);
    }, false);
}

void Winsock::GetData(QByteArray &data)
{
    if (!m_arrival) {
        data.clear();
        return;
    }
    data = std::move(*m_arrival);
    m_arrival->clear();
}

// ---- events ----

// Runs fn later from the event loop, unless the socket was closed (or reopened) meanwhile.
// Events are raised this way, never from inside a Qt socket signal, so a handler may close
// the socket, open it again or run a nested event loop without pulling the ground from
// under the socket code that is still on the stack.
void Winsock::post(std::function<void()> fn, bool sessionBound)
{
    const quint64 session = m_session;
    QMetaObject::invokeMethod(
        this,
        [this, session, sessionBound, fn = std::move(fn)] {
            if (sessionBound && session != m_session)
                return;
            resumeNext(fn);
        },
        Qt::QueuedConnection);
}

void Winsock::schedulePump()
{
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    post([this] {
        m_pumpQueued = false;
        pump();
    });
}

void Winsock::scheduleOffer()
{
    if (m_offerQueued)
        return;
    m_offerQueued = true;
    post([this] {
        m_offerQueued = false;
        offerNext();
    });
}

void Winsock::attachTcp(QTcpSocket *s)
{
    // Before the queue's: the end of the link is looked at here first.
    connect(s, &QIODevice::readyRead, this, [this] { schedulePump(); });
    connect(s, &QAbstractSocket::disconnected, this, [this] { onTcpDisconnected(); });
    connect(s, &QAbstractSocket::errorOccurred, this, [this, s] { onSocketError(s); });
    // The queue stays with the socket when a Close lets it finish sending on its own, and
    // its reports go on.
    auto *queue = new SendQueue(s);
    connect(queue, &SendQueue::fileBytesSent, this, &Winsock::onFileBytesSent);
    connect(queue, &SendQueue::fileFailed, this, [this](qint64 sent, quint64 id) {
        post([this, sent, id] { Q_EMIT fileSendFailed(sent, id); }, false);
    });
    connect(queue, &SendQueue::cut, this, [this](const SendCut &c) { post([this, c] { Q_EMIT sendCut(c); }, false); });
    connect(queue, &SendQueue::drainEnded, this, [this, queue] {
        if (queue != m_sendQueue || !m_closedAfterDrain)
            return;
        post([this] {
            m_closedAfterDrain = false;
            Q_EMIT Closed();
        });
    });
    m_sendQueue = queue;
}

void Winsock::onTcpConnected()
{
    if (!m_tcp || (m_state != sckConnecting && m_state != sckResolvingHost && m_state != sckClosed))
        return;
    m_remoteHostIP = displayAddress(m_tcp->peerAddress());
    m_remotePort = m_tcp->peerPort();
    watchLink();
    setState(sckConnected);
    post([this] { Q_EMIT Connected(); });
}

void Winsock::onTcpDisconnected()
{
    if (m_state != sckConnected)
        return;
    notePeerGone();
}

// The network layer has found the connection ended by the peer (it reports an orderly close
// and a reset alike): the watch tells which, and the event follows the data still buffered.
void Winsock::notePeerGone()
{
    if (!m_peerClosed) {
        m_peerReset = watchShowsReset();
        // After an orderly close the peer may still read: what is waiting goes on out
        // through the watch.
        if (!m_peerReset && m_sendQueue && m_sendQueue->waiting() > 0 && m_linkWatch.watching())
            m_sendQueue->keepSending(takeWatch());
        else
            endWatch();
    }
    m_peerClosed = true;
    schedulePump();
}

void Winsock::watchLink()
{
    m_linkWatch.start(m_tcp ? m_tcp->socketDescriptor() : -1);
}

bool Winsock::watchShowsReset() const
{
    return m_linkWatch.showsReset();
}

// Hands the watch on (-1 when there is none, or where it cannot be written through).
int Winsock::takeWatch()
{
    return m_linkWatch.take();
}

void Winsock::endWatch()
{
    m_linkWatch.end();
}

void Winsock::onSocketError(QAbstractSocket *s)
{
    if (m_inWrite)
        return; // the send that caused it throws instead
    const QAbstractSocket::SocketError e = s->error();
    if (s == m_udp) {
        // An ICMP port-unreachable answer to an earlier datagram: the endpoint stays open.
        if (e == QAbstractSocket::ConnectionRefusedError || e == QAbstractSocket::TemporaryError
            || e == QAbstractSocket::RemoteHostClosedError)
            return;
        if (m_state == sckError)
            return;
        const Failure f = describe(e, s->errorString(), m_remoteHost, m_remotePort);
        failLink(f.number, f.description);
        return;
    }
    if (s != m_tcp)
        return;
    if (e == QAbstractSocket::RemoteHostClosedError && m_state == sckConnected) {
        notePeerGone();
        return;
    }
    if (m_state == sckError || m_state == sckClosing)
        return;
    const QString host = m_state == sckConnected ? m_remoteHostIP : m_remoteHost.trimmed();
    const Failure f = describe(e, s->errorString(), host, m_remotePort);
    failLink(f.number, f.description);
}

// The link has failed (a connect that did not succeed, a broken connection): the socket is
// no longer connected, so the window's error handler shows the closed look. A peer's reset
// is such a failure; only its orderly close is the Closed event.
void Winsock::failLink(qint16 number, const QString &description)
{
    setState(sckError);
    post([this, number, description] { Q_EMIT Error(number, description); });
}

void Winsock::onNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *c = m_server->nextPendingConnection();
        if (!c)
            break;
        c->setParent(this); // survives the server, which goes at the Close before Accept
        c->setReadBufferSize(kChunk);
        const qint32 id = m_nextRequest;
        m_nextRequest = m_nextRequest == std::numeric_limits<qint32>::max() ? 1 : m_nextRequest + 1;
        m_requests.insert(id, Request{c, displayAddress(c->peerAddress()), c->peerPort()});
        m_offerQueue.append(id);
    }
    if (!m_offerQueue.isEmpty())
        scheduleOffer();
}

void Winsock::offerNext()
{
    qint32 id = 0;
    while (!m_offerQueue.isEmpty()) {
        const qint32 next = m_offerQueue.takeFirst();
        if (m_requests.contains(next)) {
            id = next;
            break;
        }
    }
    if (id == 0)
        return;
    if (!m_offerQueue.isEmpty())
        scheduleOffer();

    const qint32 outer = m_offering;
    m_offering = id;
    QPointer<Winsock> self(this);
    struct Finish {
        Winsock *w;
        QPointer<Winsock> &self;
        qint32 id, outer;
        ~Finish()
        {
            if (!self)
                return;
            w->m_offering = outer;
            // Not accepted while the handler ran: the request is turned down.
            auto it = w->m_requests.find(id);
            if (it != w->m_requests.end()) {
                it->socket->abort();
                it->socket->deleteLater();
                w->m_requests.erase(it);
            }
        }
    } finish{this, self, id, outer};
    Q_EMIT ConnectionRequest(id);
}

void Winsock::pump()
{
    if (m_udp) {
        deliverDatagrams();
        return;
    }
    if (!m_tcp)
        return;
    const qint64 avail = m_tcp->bytesAvailable();
    if (avail > 0) {
        const QByteArray chunk = m_tcp->read(qMin(avail, kChunk));
        if (m_tcp->bytesAvailable() > 0 || m_peerClosed)
            schedulePump();
        if (!chunk.isEmpty())
            deliver(chunk);
        return;
    }
    if (m_peerClosed && m_state == sckConnected) {
        if (m_peerReset) {
            const Failure f = failure(SocketFailure::ConnectionReset,
                                      {endpoint(m_remoteHostIP, m_remotePort)});
            failLink(f.number, f.description);
            return;
        }
        setState(sckClosing);
        // What the link had taken goes out first; Closed follows the end of that.
        if (m_sendQueue && m_sendQueue->isDraining()) {
            m_closedAfterDrain = true;
            return;
        }
        Q_EMIT Closed();
    }
}

// Hands out the datagrams already queued, oldest first, one DataArrival each; it never
// reads the socket. A queued call runs before the reports of the same turn of the event
// loop, so a pump that read the socket would leave the report that follows with nothing
// to read, and a report that is not answered by a read is the socket's last.
void Winsock::deliverDatagrams()
{
    if (m_datagrams.isEmpty())
        return;
    // The rest waits for the next turn of the loop, after what else is due.
    schedulePump();
    const quint64 session = m_session;
    QPointer<Winsock> self(this);
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < kDatagramsPerPump && !m_datagrams.isEmpty(); ++n) {
        // Several per turn keep the cost of a turn off each datagram, but never for long.
        if (n > 0 && clock.nsecsElapsed() > kPumpBudgetNs)
            break;
        Datagram d = m_datagrams.takeFirst();
        m_datagramBytes -= d.data.size();
        if (d.data.isEmpty())
            continue;
        // The sender becomes the remote end.
        if (d.sender != m_lastSender) {
            m_lastSender = d.sender;
            m_lastSenderText = displayAddress(d.sender);
        }
        m_remoteHostIP = m_lastSenderText;
        m_remotePort = d.port;
        deliver(d.data);
        // A handler closed or reopened the socket, or deleted it.
        if (!self || session != m_session || !m_udp)
            return;
    }
}

// Takes every datagram waiting at the socket into the queue. Only the socket's report
// calls this, and every report is answered by at least one read: the socket stops
// reporting after a report that found no read. Beyond the queue's bounds a datagram read
// is dropped; leaving it in the socket would leave the next report unanswered.
void Winsock::readDatagrams()
{
    if (!m_udp)
        return;
    if (m_readBuffer.size() < kMaxDatagram + 1)
        m_readBuffer.resize(kMaxDatagram + 1);
    int reads = 0;
    do {
        QHostAddress sender;
        quint16 port = 0;
        const qint64 n = m_udp->readDatagram(m_readBuffer.data(), m_readBuffer.size(), &sender, &port);
        if (n < 0)
            break;
        ++reads;
        if (m_datagrams.size() >= kMaxQueuedDatagrams || m_datagramBytes + n > kMaxQueuedDatagramBytes) {
            ++m_datagramsDropped;
            continue;
        }
        m_datagramBytes += n;
        m_datagrams.append(Datagram{QByteArray(m_readBuffer.constData(), n), sender, port});
    } while (m_udp && reads < kMaxReadsPerReport && m_udp->hasPendingDatagrams());
    if (!m_datagrams.isEmpty())
        schedulePump();
}

// Raises DataArrival for one arrival. The bytes live on this frame, so a nested arrival
// (delivered while a handler runs its own event loop) has its own and leaves these alone.
void Winsock::deliver(const QByteArray &bytes)
{
    QByteArray arrival = bytes;
    QPointer<Winsock> self(this);
    QByteArray *outer = m_arrival;
    m_arrival = &arrival;
    struct Restore {
        QPointer<Winsock> &self;
        QByteArray *outer;
        ~Restore()
        {
            if (self)
                self->m_arrival = outer;
        }
    } restore{self, outer};
    Q_EMIT DataArrival(qint32(arrival.size()));
}

quint16 Winsock::parsePort(const QString &text)
{
    // Blanks around it, then decimal digits only: no sign.
    const std::optional<qint64> value = parseWholeNumber(text, false);
    if (!value || *value > 65535)
        raise(SocketFailure::NotAPort, {text});
    return quint16(*value);
}
