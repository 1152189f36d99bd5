#pragma once
// The connections a listening TCP socket has taken from the system, each offered once by its
// number (the ConnectionRequest event) and then either taken over by Accept or turned down.
// The peer is noted at once, because the socket forgets it when the client goes away before
// the accept.
#include <QHash>
#include <QHostAddress>
#include <QList>

#include <optional>

class QObject;
class QTcpServer;
class QTcpSocket;

class RequestQueue {
public:
    struct Request {
        QTcpSocket *socket = nullptr;
        QHostAddress address;
        quint16 port = 0;
    };

    // Takes every connection waiting at `server` (made children of `owner`, so they outlive
    // the server, reading ahead at most `readBuffer` bytes); whether any waits to be offered.
    bool takeFrom(QTcpServer *server, QObject *owner, qint64 readBuffer);
    // The oldest request still here and not yet offered, 0 when there is none.
    qint32 nextToOffer();
    bool hasMoreToOffer() const { return !m_offerOrder.isEmpty(); }
    // Request `id`, taken off the queue for the accept.
    std::optional<Request> take(qint32 id);
    // Turns request `id` down if it is still here: its connection closes.
    void turnDown(qint32 id);
    // Turns every request but `keep` down, offered or not.
    void turnDownAllBut(qint32 keep);

private:
    QHash<qint32, Request> m_requests;
    QList<qint32> m_offerOrder; // numbers still to be offered, oldest first
    qint32 m_next = 1;
};
