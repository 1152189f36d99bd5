#include "net/UdpEndpoint.h"

#include "net/LoopbackGuard.h"
#include "net/WinsockErrors.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QUdpSocket>

namespace {

// The receive buffer asked of the system: the default holds only a few hundred small
// datagrams, which one slow frame of the window can overflow.
constexpr int kReceiveBuffer = 4 << 20;

} // namespace

UdpEndpoint::UdpEndpoint(quint16 port, QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // No address sharing: another socket on the port must make this fail.
    if (!m_socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress))
        throwFailure(describeBind(m_socket->error(), port));
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBuffer);
    m_queue = new DatagramQueue(m_socket, this);
    connect(m_queue, &DatagramQueue::arrived, this, &UdpEndpoint::arrived);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &UdpEndpoint::onError);
}

UdpEndpoint::~UdpEndpoint() = default;

quint16 UdpEndpoint::localPort() const
{
    return m_socket->state() == QAbstractSocket::BoundState ? m_socket->localPort() : 0;
}

qint64 UdpEndpoint::send(const QByteArray &data, const QString &host, quint16 port)
{
    QHostAddress to;
    if (!to.setAddress(host.trimmed()))
        throwFailure(SocketFailure::RemoteHostNotAddress, {host});
    bool v4 = false;
    const quint32 ip4 = to.toIPv4Address(&v4);
    if (!v4)
        throwFailure(SocketFailure::RemoteHostIPv6, {host.trimmed()});
    to = QHostAddress(ip4);
    LoopbackGuard::check(to.toString());
    if (port == 0)
        throwFailure(SocketFailure::SendToPortZero);
    if (data.size() > DatagramQueue::kMaxDatagram)
        throwFailure(SocketFailure::DatagramTooLong,
                     {QString::number(data.size()), QString::number(DatagramQueue::kMaxDatagram)});
    m_sending = true;
    qint64 n = m_socket->writeDatagram(data, to, port);
    // A port-unreachable notice left by an earlier datagram may be returned by this send
    // instead of the result; it says nothing about this datagram, which is tried again.
    if (n < 0 && m_socket->error() == QAbstractSocket::ConnectionRefusedError)
        n = m_socket->writeDatagram(data, to, port);
    m_sending = false;
    if (n < 0)
        throwFailure(describe(m_socket->error(), m_socket->errorString(), to.toString(), port));
    return n;
}

void UdpEndpoint::handOut(const std::function<bool(const Datagram &)> &deliver)
{
    m_queue->handOut(deliver);
}

void UdpEndpoint::close()
{
    m_socket->abort();
}

void UdpEndpoint::onError(QAbstractSocket::SocketError e)
{
    if (m_sending)
        return;
    // A port-unreachable answer to an earlier datagram, or a passing shortage: the endpoint
    // stays open.
    if (e == QAbstractSocket::ConnectionRefusedError || e == QAbstractSocket::TemporaryError
        || e == QAbstractSocket::RemoteHostClosedError)
        return;
    Q_EMIT failed(e, m_socket->errorString());
}
