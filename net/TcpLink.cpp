#include "net/TcpLink.h"

#include "net/SendQueue.h"

#include <QSocketNotifier>
#include <QTcpSocket>

namespace {

// How often a link that is up is looked at through its watch.
constexpr int kCheckMs = 1000;

} // namespace

TcpLink::TcpLink(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket), m_queue(new SendQueue(socket, this))
{
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, &TcpLink::readyRead);
    connect(socket, &QAbstractSocket::errorOccurred, this, &TcpLink::onError);
    connect(socket, &QAbstractSocket::disconnected, this, &TcpLink::onDisconnected);
    connect(m_queue, &SendQueue::fileBytesSent, this, &TcpLink::fileBytesSent);
    connect(m_queue, &SendQueue::fileFailed, this, &TcpLink::fileFailed);
    connect(m_queue, &SendQueue::cut, this, &TcpLink::cut);
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] { end(State::Closed); });
    connect(&m_check, &QTimer::timeout, this, &TcpLink::checkStillThere);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        m_watch = LinkWatch(socket->socketDescriptor());
        m_check.start(kCheckMs);
    } else {
        m_state = State::Closed;
        m_queue->end();
    }
}

TcpLink::~TcpLink() = default;

qint64 TcpLink::bytesAvailable() const { return m_socket->bytesAvailable(); }
QByteArray TcpLink::read(qint64 maxSize) { return m_socket->read(maxSize); }
QHostAddress TcpLink::peerAddress() const { return m_socket->peerAddress(); }
quint16 TcpLink::peerPort() const { return m_socket->peerPort(); }
quint16 TcpLink::localPort() const { return m_socket->localPort(); }

bool TcpLink::takesSends() const
{
    return m_state == State::Up && !m_retired && m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 TcpLink::waiting() const { return m_queue->waiting(); }

qint64 TcpLink::send(const QByteArray &bytes, quint64 id)
{
    if (!m_queue->isEmpty()) {
        // Behind a queued file, the bytes wait their turn.
        m_queue->appendBytes(bytes, id);
        return bytes.size();
    }
    return m_queue->writeNow(bytes, id);
}

qint64 TcpLink::writeNow(const QByteArray &bytes, quint64 id) { return m_queue->writeNow(bytes, id); }

void TcpLink::appendFile(std::unique_ptr<QIODevice> file, qint64 length, quint64 id)
{
    m_queue->appendFile(std::move(file), length, id);
}

// This end is done with the link: what it had taken still goes out, within the bound,
// and the link deletes itself once it is over.
void TcpLink::retire()
{
    m_retired = true;
    if (m_state == State::Up && m_socket->state() == QAbstractSocket::ConnectedState && m_queue->waiting() > 0) {
        armBound();
        m_queue->closeWhenDone();
        return;
    }
    if (m_state == State::Draining)
        return;
    end(m_state == State::Up ? State::Closed : m_state);
}

// The network layer reports a failure before it lets the connection go (and then closes
// its own descriptor, while the watch keeps the connection open): the end is decided here,
// and carried out once the socket has let go.
void TcpLink::onError(QAbstractSocket::SocketError e)
{
    if (m_state != State::Up || e == QAbstractSocket::TemporaryError)
        return;
    if (e == QAbstractSocket::RemoteHostClosedError) {
        peerEnded();
        return;
    }
    m_error = e;
    m_errorString = m_socket->errorString();
    setState(State::Failed);
}

// The socket has let the connection go. Gone without a failure told before: by this end's
// own close after a retire, else by the peer.
void TcpLink::onDisconnected()
{
    if (m_state == State::Up) {
        if (m_retired)
            setState(State::Closed);
        else
            peerEnded();
    }
    if (m_state == State::Draining)
        startDrain();
    else
        close();
}

// Between two looks a whole turn of the event loop has passed, in which the network layer
// would have taken in an end it had been told of.
void TcpLink::checkStillThere()
{
    if (m_state != State::Up || m_retired || m_socket->bytesAvailable() > 0 || !m_watch.showsEnded()) {
        m_endedChecks = 0;
        return;
    }
    if (++m_endedChecks < 2)
        return;
    end(State::Lost);
}

// The peer has ended the link: reset, or closed in order, after which it may still read
// what this end had taken to send.
void TcpLink::peerEnded()
{
    if (m_watch.showsReset())
        setState(State::Reset);
    else if (m_queue->waiting() > 0 && m_watch.isOpen())
        setState(State::Draining);
    else
        setState(State::Closed);
}

void TcpLink::startDrain()
{
    armBound();
    m_room = new QSocketNotifier(m_watch.descriptor(), QSocketNotifier::Write, this);
    m_room->setEnabled(false);
    connect(m_room, &QSocketNotifier::activated, this, &TcpLink::drain);
    drain();
}

// Writes what is waiting on the watch as far as the system takes it; the notifier calls
// again when there is room. All written, or the connection gone: Closed, with the cut.
void TcpLink::drain()
{
    if (m_state != State::Draining)
        return;
    if (m_queue->drain(m_watch) == SendQueue::Drain::Blocked) {
        m_room->setEnabled(true);
        return;
    }
    end(State::Closed);
}

void TcpLink::armBound()
{
    if (!m_bound.isActive())
        m_bound.start(kLingerMs);
}

void TcpLink::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    m_check.stop();
    Q_EMIT stateChanged(s);
}

void TcpLink::end(State s)
{
    setState(s);
    close();
}

// Nothing more goes out: the account is settled, the watch closed (while it is open,
// closing the socket sends nothing), and a retired link closes its socket and goes.
void TcpLink::close()
{
    if (!m_queue->isOver()) {
        m_bound.stop();
        if (m_room) {
            m_room->setEnabled(false);
            m_room->deleteLater(); // this may run inside its own signal
            m_room = nullptr;
        }
        m_queue->end();
        m_watch.close();
    }
    if (!m_retired)
        return;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    deleteLater();
}
