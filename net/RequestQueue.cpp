#include "net/RequestQueue.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <limits>

bool RequestQueue::takeFrom(QTcpServer *server, QObject *owner, qint64 readBuffer)
{
    while (server->hasPendingConnections()) {
        QTcpSocket *c = server->nextPendingConnection();
        if (!c)
            break;
        c->setParent(owner);
        c->setReadBufferSize(readBuffer);
        const qint32 id = m_next;
        m_next = m_next == std::numeric_limits<qint32>::max() ? 1 : m_next + 1;
        m_requests.insert(id, Request{c, c->peerAddress(), c->peerPort()});
        m_offerOrder.append(id);
    }
    return !m_offerOrder.isEmpty();
}

qint32 RequestQueue::nextToOffer()
{
    while (!m_offerOrder.isEmpty()) {
        const qint32 id = m_offerOrder.takeFirst();
        if (m_requests.contains(id))
            return id;
    }
    return 0;
}

std::optional<RequestQueue::Request> RequestQueue::take(qint32 id)
{
    const auto it = m_requests.constFind(id);
    if (it == m_requests.cend())
        return std::nullopt;
    const Request r = *it;
    m_requests.erase(it);
    return r;
}

void RequestQueue::turnDown(qint32 id)
{
    if (const std::optional<Request> r = take(id)) {
        r->socket->abort();
        r->socket->deleteLater();
    }
}

void RequestQueue::turnDownAllBut(qint32 keep)
{
    m_offerOrder.clear();
    const QList<qint32> ids = m_requests.keys();
    for (qint32 id : ids) {
        if (id != keep)
            turnDown(id);
    }
}
