/*
 * Drives one QTcpSocket from an optional local bind through lookup and connect to a single outcome
 * signal. The socket's signals and a one-shot timer lead to onConnected or fail, and m_over lets
 * only the first outcome through. On success the socket leaves this object; on failure it stays a
 * child and is destroyed with it.
 */
#include "net/TcpAttempt.h"

#include "net/LinkWatch.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <utility>

namespace {

int g_answerBoundMs = 0; // 0: the system's

} // namespace

TcpAttempt::TcpAttempt(const QString &host, quint16 port, quint16 localPort, qint64 readBuffer, QObject *parent)
    : QObject(parent), m_host(host), m_port(port), m_socket(new QTcpSocket(this))
{
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setReadBufferSize(readBuffer);
    // Bound before the signals are connected, so a port in use is told by the exception alone, not
    // by failed as well.
    if (localPort != 0 && !m_socket->bind(QHostAddress::Any, localPort)) {
        throwFailure(describeBind(m_socket->error(), localPort));
    }
    connect(m_socket, &QAbstractSocket::connected, this, &TcpAttempt::onConnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
        fail(describe(m_socket->error(), m_socket->errorString(), m_host, m_port));
    });
    connect(m_socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState st) {
        if (st == QAbstractSocket::HostLookupState)
            Q_EMIT lookingUp();
        else if (st == QAbstractSocket::ConnectingState)
            Q_EMIT connecting();
    });
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        m_socket->abort();
        fail(failure(SocketFailure::TimedOut, {endpointText(m_host, m_port)}));
    });
}

TcpAttempt::~TcpAttempt() = default;

void TcpAttempt::start()
{
    m_socket->connectToHost(m_host, m_port);
    // The bound runs from here, so it covers a name's lookup as well as the connect itself.
    m_bound.start(g_answerBoundMs > 0 ? g_answerBoundMs : LinkWatch::connectAnswerBoundMs());
}

quint16 TcpAttempt::localPort() const { return m_socket ? m_socket->localPort() : 0; }

void TcpAttempt::setAnswerBound(int ms) { g_answerBoundMs = ms; }

void TcpAttempt::onConnected()
{
    // The system tells of a connection that is already gone when its peer reads as none.
    if (m_socket->peerPort() == 0 || m_socket->peerAddress().isNull()) {
        fail(failure(SocketFailure::ConnectionAborted, {endpointText(m_host, m_port)}));
        return;
    }
    if (m_over)
        return;
    m_over = true;
    m_bound.stop();
    m_socket->disconnect(this);
    // With m_socket null and no parent set, deleting this attempt leaves the socket alive for the
    // receiver, and localPort gives 0 from here on.
    QTcpSocket *s = std::exchange(m_socket, nullptr);
    s->setParent(nullptr);
    Q_EMIT connected(s);
}

void TcpAttempt::fail(const Failure &f)
{
    if (m_over)
        return;
    m_over = true;
    m_bound.stop();
    Q_EMIT failed(f);
}
