#pragma once
// The datagrams a UDP endpoint has read ahead of its handlers, oldest first: the receive
// side's twin of the send queue. Every report of the socket is answered by reading all that
// waits there (a report not answered by a read is the socket's last), into a bounded queue;
// past its bounds a datagram read is dropped, as the system drops one it has no room for.
// The queue is handed out a few at a time, within a time budget, so that other events of
// the event loop (the window's among them) are not kept waiting by a flood.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>

class QUdpSocket;

class DatagramQueue : public QObject {
    Q_OBJECT
public:
    struct Datagram {
        QByteArray data;
        QHostAddress sender;
        quint16 port = 0;
    };

    // Largest UDP payload over IPv4 (65535 less the IP and UDP headers).
    static constexpr qint64 kMaxDatagram = 65507;

    // Reads the bound `socket` as it reports datagrams.
    explicit DatagramQueue(QUdpSocket *socket, QObject *parent = nullptr);

    bool isEmpty() const { return m_queue.isEmpty(); }
    // Datagrams read from the socket but dropped because too many waited to be handled.
    quint64 dropped() const { return m_dropped; }

    // Hands the queued datagrams to `deliver`, oldest first, as many as one turn of the event
    // loop allows; it stops early when deliver returns false (the endpoint was closed), and
    // copes with deliver deleting the queue. Empty datagrams are left out.
    void handOut(const std::function<bool(const Datagram &)> &deliver);

Q_SIGNALS:
    // Datagrams wait to be handed out.
    void arrived();

private:
    void readAll();

    QUdpSocket *m_socket;
    QList<Datagram> m_queue;
    qint64 m_bytes = 0;
    quint64 m_dropped = 0;
    QByteArray m_readBuffer; // one datagram's room, reused for every read
};
