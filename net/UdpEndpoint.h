#pragma once
// A bound UDP endpoint: its socket and the datagrams read ahead of the handlers
// (net/DatagramQueue.h), owned together. It is bound or it is not made at all; a datagram
// is sent whole to an IPv4 address or refused with the reason; the failures of the socket
// that end the endpoint are told by one signal, while the notices that say nothing about
// it (a port-unreachable answer to an earlier datagram) are passed over.
#include "net/DatagramQueue.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QUdpSocket;

class UdpEndpoint : public QObject {
    Q_OBJECT
public:
    using Datagram = DatagramQueue::Datagram;

    // Binds `port` on every IPv4 address (0: one the system chooses), the port not shared
    // with any other socket; throws AppError with the bind failure.
    explicit UdpEndpoint(quint16 port, QObject *parent = nullptr);
    ~UdpEndpoint() override;

    // The bound port, 0 once the socket is no longer bound.
    quint16 localPort() const;

    // Sends `data` as one datagram to `host`:`port` and returns its size. `host` must be a
    // dotted IPv4 address (an IPv4-mapped IPv6 one goes to its IPv4 address), `port` not 0,
    // the datagram no longer than DatagramQueue::kMaxDatagram; otherwise, or when the system
    // refuses it, throws AppError with the failure, and nothing is sent.
    qint64 send(const QByteArray &data, const QString &host, quint16 port);

    // As DatagramQueue's.
    bool hasArrivals() const { return !m_queue->isEmpty(); }
    void handOut(const std::function<bool(const Datagram &)> &deliver);
    quint64 dropped() const { return m_queue->dropped(); }

    // Lets the port go at once: nothing more is read or told. The object itself may go
    // later (this may run inside one of its own signals).
    void close();

Q_SIGNALS:
    // Datagrams wait to be handed out.
    void arrived();
    // The socket failed (`error`, with Qt's text of it) outside a send, which throws its
    // own failure instead.
    void failed(QAbstractSocket::SocketError error, const QString &errorString);

private:
    void onError(QAbstractSocket::SocketError e);

    QUdpSocket *m_socket;
    DatagramQueue *m_queue = nullptr;
    bool m_sending = false; // inside send: its failure is thrown, not told
};
