#include "net/Winsock.h"

#include "codec/AppError.h"
#include "codec/Encoding.h"
#include "codec/WholeNumber.h"
#include "net/LoopbackGuard.h"
#include "net/RequestQueue.h"
#include "net/TcpAttempt.h"
#include "net/UdpEndpoint.h"

#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <QScopeGuard>

namespace {

// Largest piece of a TCP stream handed to one DataArrival, and the most the socket reads
// ahead of the handlers: a flood is taken in steps of this size, never all at once.
constexpr qint64 kChunk = 1 << 20;
// Bytes that may wait in a TCP connection's send queue (files queued whole included) before
// further sends are refused.
constexpr qint64 kMaxQueuedSend = qint64(64) << 20;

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

[[noreturn]] void raiseWrongState(SocketFailure f, qint16 state)
{
    throwFailure(f, {QString::number(state)});
}

void checkPortRange(qint32 port, const char *which)
{
    if (port < 0 || port > 65535)
        throwFailure(SocketFailure::PortOutOfRange, {QString::fromUtf8(which), QString::number(port)});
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
        throwFailure(SocketFailure::UnknownProtocol, {QString::number(p)});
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
    if (m_udp && m_udp->localPort() != 0)
        return m_udp->localPort();
    if (m_link && m_link->localPort() != 0)
        return m_link->localPort();
    if (m_attempt && m_attempt->localPort() != 0)
        return m_attempt->localPort();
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

bool Winsock::peerCloseWaiting() const
{
    return m_state == sckClosing && m_link && m_link->state() == TcpLink::State::Draining;
}

quint64 Winsock::datagramsDropped() const
{
    return m_udp ? m_udp->dropped() : 0;
}

void Winsock::setLoopbackOnly(bool on) { LoopbackGuard::setOn(on); }

bool Winsock::loopbackOnly() { return LoopbackGuard::isOn(); }

void Winsock::setConnectAnswerBound(int ms) { TcpAttempt::setAnswerBound(ms); }

// ---- opening and closing ----

void Winsock::Close()
{
    resumeNext([&] {
        ++m_session;
        m_pumpQueued = false;
        m_offerQueued = false;
        dropSockets();
    });
    m_state = sckClosed;
}

// The sockets are deleted later, since this may run inside one of their own signals.
void Winsock::dropSockets()
{
    if (m_attempt) {
        m_attempt->disconnect(this);
        std::exchange(m_attempt, nullptr)->deleteLater();
    }
    if (m_link) {
        // The link lets what it had taken go on out before it closes; its file progress and
        // its cut are still reported.
        disconnect(m_link, &TcpLink::stateChanged, this, nullptr);
        disconnect(m_link, &TcpLink::readyRead, this, nullptr);
        std::exchange(m_link, nullptr)->retire();
    }
    if (m_server) {
        QTcpServer *srv = std::exchange(m_server, nullptr);
        srv->disconnect(this);
        srv->close();
        srv->deleteLater();
    }
    if (m_udp) {
        UdpEndpoint *u = std::exchange(m_udp, nullptr);
        u->disconnect(this);
        u->close();
        u->deleteLater();
    }
    // Requests waiting to be offered go; the one being offered right now stays for the
    // Accept that usually follows the Close in the same handler.
    m_requests.turnDownAllBut(m_offering);
}

void Winsock::Connect()
{
    if (m_state != sckClosed)
        raiseWrongState(SocketFailure::ConnectWhileOpen, m_state);
    if (m_protocol != sckTCPProtocol)
        throwFailure(SocketFailure::ConnectOverUdp);
    const QString host = m_remoteHost.trimmed();
    if (host.isEmpty())
        throwFailure(SocketFailure::NoRemoteHost);
    if (m_remotePort == 0)
        throwFailure(SocketFailure::ConnectToPortZero);
    LoopbackGuard::check(host);

    m_attempt = new TcpAttempt(host, quint16(m_remotePort), quint16(m_localPort), kChunk, this);
    connect(m_attempt, &TcpAttempt::lookingUp, this, [this] { setState(sckResolvingHost); });
    connect(m_attempt, &TcpAttempt::connecting, this, [this] { setState(sckConnecting); });
    connect(m_attempt, &TcpAttempt::failed, this, &Winsock::failLink);
    connect(m_attempt, &TcpAttempt::connected, this, [this](QTcpSocket *s) {
        std::exchange(m_attempt, nullptr)->deleteLater();
        takeLink(s);
        m_remoteHostIP = displayAddress(m_link->peerAddress());
        m_remotePort = m_link->peerPort();
        setState(sckConnected);
        post([this] { Q_EMIT Connected(); });
    });
    m_attempt->start();
}

void Winsock::takeLink(QTcpSocket *s)
{
    m_link = new TcpLink(s, this);
    connect(m_link, &TcpLink::readyRead, this, &Winsock::schedulePump);
    connect(m_link, &TcpLink::stateChanged, this, &Winsock::onLinkState);
    connect(m_link, &TcpLink::fileBytesSent, this, &Winsock::onFileBytesSent);
    connect(m_link, &TcpLink::fileFailed, this, [this](qint64 sent, quint64 id) {
        post([this, sent, id] { Q_EMIT fileSendFailed(sent, id); }, false);
    });
    connect(m_link, &TcpLink::cut, this, [this](const SendCut &c) { post([this, c] { Q_EMIT sendCut(c); }, false); });
}

// The link's end is raised after the data that came before it (pumpLink); only the end of
// the rest's drain, which follows the data, is raised from here.
void Winsock::onLinkState(TcpLink::State s)
{
    if (s == TcpLink::State::Closed && m_state == sckClosing)
        post([this] { Q_EMIT Closed(); });
    else
        schedulePump();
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
            throwFailure(f);
        }
        srv->pauseAccepting();
        connect(srv, &QTcpServer::newConnection, this, [this] { guardRoutine([this] { onNewConnection(); }); });
        connect(srv, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError e) {
            if (m_server)
                failLink(describe(e, m_server->errorString(), LocalIP(), m_server->serverPort()));
        });
        m_server = srv;
        m_localPort = srv->serverPort();
    } else {
        m_udp = new UdpEndpoint(port, this);
        connect(m_udp, &UdpEndpoint::arrived, this, &Winsock::schedulePump);
        connect(m_udp, &UdpEndpoint::failed, this, [this](QAbstractSocket::SocketError e, const QString &qtText) {
            if (m_state != sckError)
                failLink(describe(e, qtText, m_remoteHost, m_remotePort));
        });
        m_localPort = m_udp->localPort();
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
    const std::optional<RequestQueue::Request> r = m_requests.take(requestID);
    if (!r)
        throwFailure(SocketFailure::NoSuchRequest, {QString::number(requestID)});
    QTcpSocket *s = r->socket;
    // Take in, without waiting, what the client may have sent or whether it has closed
    // since it was offered.
    if (s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0)
        s->waitForReadyRead(0);
    const bool gone = s->state() != QAbstractSocket::ConnectedState;
    if (gone && s->bytesAvailable() == 0) {
        s->abort();
        s->deleteLater();
        throwFailure(SocketFailure::ClientLeftBeforeAccept, {endpointText(displayAddress(r->address), r->port)});
    }
    takeLink(s);
    m_remoteHostIP = displayAddress(r->address);
    m_remotePort = r->port;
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
        const qint64 n = m_link->send(data, id);
        if (n < 0)
            throwFailure(failure(SocketFailure::LinkEnded));
        m_nextSendId = m_lastSendId = id;
        return n;
    }

    if (!m_udp || m_state != sckOpen)
        throwFailure(SocketFailure::UdpNotOpen);
    const qint64 n = m_udp->send(data, m_remoteHost, quint16(m_remotePort));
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
        throwFailure(SocketFailure::FileOverUdp);
    checkTcpSendable();
    const quint64 id = ++m_nextSendId;
    m_link->appendFile(std::move(file), length, id);
    m_lastSendId = id;
    return length;
}

// A TCP send needs an established connection and room in its queue.
void Winsock::checkTcpSendable() const
{
    if (!m_link || m_state != sckConnected)
        throwFailure(SocketFailure::NotConnected);
    // The link has ended; its Closed or Error event is on the way and tells of it.
    if (!m_link->takesSends())
        throwFailure(SocketFailure::LinkEnded);
    // A peer that stops reading must not make the queue grow without end: once this much
    // is still waiting to go, further sends are refused until it drains.
    const qint64 waiting = m_link->waiting();
    if (waiting >= kMaxQueuedSend)
        throwFailure(SocketFailure::SendQueueFull, {QString::number(waiting)});
}

// File progress is raised once per turn of the event loop, however many blocks went.
void Winsock::onFileBytesSent(qint64 bytes)
{
    const bool queued = m_fileBytesUnreported > 0;
    m_fileBytesUnreported += bytes;
    if (queued)
        return;
    post([this] {
        Q_EMIT fileSent(std::exchange(m_fileBytesUnreported, 0));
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

// The link has failed (a connect that did not succeed, a broken connection): the socket is
// no longer connected, so the window's error handler shows the closed look. A peer's reset
// is such a failure; only its orderly close is the Closed event.
void Winsock::failLink(const Failure &f)
{
    setState(sckError);
    post([this, f] { Q_EMIT Error(qint16(f.number), f.description); });
}

void Winsock::onNewConnection()
{
    if (m_server && m_requests.takeFrom(m_server, this, kChunk))
        scheduleOffer();
}

void Winsock::offerNext()
{
    const qint32 id = m_requests.nextToOffer();
    if (id == 0)
        return;
    if (m_requests.hasMoreToOffer())
        scheduleOffer();
    const qint32 outer = std::exchange(m_offering, id);
    QPointer<Winsock> self(this);
    const auto finish = qScopeGuard([&] {
        if (!self)
            return;
        m_offering = outer;
        // Not accepted while the handler ran: the request is turned down.
        m_requests.turnDown(id);
    });
    Q_EMIT ConnectionRequest(id);
}

void Winsock::pump()
{
    if (m_udp)
        deliverDatagrams();
    else if (m_link)
        pumpLink();
}

// Hands out the next piece of what the peer sent; once all of it has gone, the link's end.
void Winsock::pumpLink()
{
    const qint64 avail = m_link->bytesAvailable();
    if (avail > 0) {
        const QByteArray chunk = m_link->read(qMin(avail, kChunk));
        if (m_link->bytesAvailable() > 0 || m_link->state() != TcpLink::State::Up)
            schedulePump();
        if (!chunk.isEmpty())
            deliver(chunk);
        return;
    }
    if (m_state == sckConnected)
        raiseLinkEnd();
}

// The link has ended (or is up): its state numbers and events. After the peer's orderly
// close the state is 8 at once, and Closed follows the end of the rest's drain.
void Winsock::raiseLinkEnd()
{
    switch (m_link->state()) {
    case TcpLink::State::Up:
        return;
    case TcpLink::State::Draining:
        setState(sckClosing);
        return;
    case TcpLink::State::Closed:
        setState(sckClosing);
        Q_EMIT Closed();
        return;
    case TcpLink::State::Reset:
        failLink(failure(SocketFailure::ConnectionReset, {endpointText(m_remoteHostIP, m_remotePort)}));
        return;
    case TcpLink::State::Failed:
        failLink(describe(m_link->error(), m_link->errorString(), m_remoteHostIP, m_remotePort));
        return;
    case TcpLink::State::Lost:
        failLink(failure(SocketFailure::ConnectionAborted, {endpointText(m_remoteHostIP, m_remotePort)}));
        return;
    }
}

// Hands out the datagrams already queued, oldest first, one DataArrival each; it never
// reads the socket (see DatagramQueue::readAll).
void Winsock::deliverDatagrams()
{
    if (!m_udp->hasArrivals())
        return;
    // The rest waits for the next turn of the loop, after what else is due.
    schedulePump();
    const quint64 session = m_session;
    QPointer<Winsock> self(this);
    m_udp->handOut([&](const UdpEndpoint::Datagram &d) {
        // The sender becomes the remote end.
        if (d.sender != m_lastSender) {
            m_lastSender = d.sender;
            m_lastSenderText = displayAddress(d.sender);
        }
        m_remoteHostIP = m_lastSenderText;
        m_remotePort = d.port;
        deliver(d.data);
        // A handler closed or reopened the socket, or deleted it.
        return self && session == m_session && m_udp;
    });
}

// Raises DataArrival for one arrival. The bytes live on this frame, so a nested arrival
// (delivered while a handler runs its own event loop) has its own and leaves these alone.
void Winsock::deliver(const QByteArray &bytes)
{
    QByteArray arrival = bytes;
    QPointer<Winsock> self(this);
    QByteArray *outer = std::exchange(m_arrival, &arrival);
    const auto restore = qScopeGuard([&] {
        if (self)
            m_arrival = outer;
    });
    Q_EMIT DataArrival(qint32(arrival.size()));
}

quint16 Winsock::parsePort(const QString &text)
{
    // Blanks around it, then decimal digits only: no sign.
    const std::optional<qint64> value = parseWholeNumber(text, false);
    if (!value || *value > 65535)
        throwFailure(SocketFailure::NotAPort, {text});
    return quint16(*value);
}
