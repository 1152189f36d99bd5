// How a TCP link ends, with no window: a TcpLink on one end of a loopback pair, the test's
// socket on the other. After the peer's half-close the rest goes out while the peer reads
// and the account equals what arrived; a peer that stops reading meets the bound and the
// cut; a reset while sending is a reset, whatever was waiting; a Close while the rest goes
// out still lets it go; and by the time anyone hears the socket let the connection go, the
// link has decided, whichever object hears it first.
#include "support/CoreSupport.h"

#include "net/SendCut.h"
#include "net/TcpLink.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using State = TcpLink::State;
Q_DECLARE_METATYPE(SendCut)

namespace {

constexpr qint64 MiB = 1 << 20;

// A link on the client end of a loopback connection, and the server's end as its peer.
// What the link reports is noted as it comes.
struct Pair {
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QPointer<TcpLink> link;
    QList<State> states;
    qint64 fileSent = 0;
    QList<SendCut> cuts;
    QByteArray got; // what the peer has read

    // `before` is connected to the client socket's signals before the link takes it over.
    bool open(const std::function<void(QTcpSocket *)> &before = {})
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        auto *client = new QTcpSocket;
        client->connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!client->waitForConnected(5000) || !server.waitForNewConnection(5000)) {
            delete client;
            return false;
        }
        peer = server.nextPendingConnection();
        if (before)
            before(client);
        link = new TcpLink(client);
        QObject::connect(link, &TcpLink::stateChanged, link, [this](State s) { states << s; });
        QObject::connect(link, &TcpLink::fileBytesSent, link, [this](qint64 n) { fileSent += n; });
        QObject::connect(link, &TcpLink::cut, link, [this](const SendCut &c) { cuts << c; });
        return link->state() == State::Up;
    }

    ~Pair() { delete link; }

    // Queues `bytes` as a file (send 1) and has the peer read until it holds `atLeast`.
    bool sendFileAndRead(const QByteArray &bytes, qint64 atLeast)
    {
        auto file = std::make_unique<QBuffer>();
        file->setData(bytes);
        file->open(QIODevice::ReadOnly);
        link->appendFile(std::move(file), bytes.size(), 1);
        return readUntil([&] { return got.size() >= atLeast; }, 10000);
    }

    // The peer also looks at its socket itself each time: where the system's notices to
    // it are not to be trusted (Wine), it would otherwise miss what came.
    // While the peer holds back, much of `file` still waits to go when the peer ends its
    // sending side after 2 MiB of it; the link is then Draining.
    bool halfCloseDuring(const QByteArray &file)
    {
        peer->setReadBufferSize(256 << 10);
        return sendFileAndRead(file, 2 * MiB) && stopSending(peer)
               && waitFor([&] { return link->state() == State::Draining; });
    }

    template <class P>
    bool readUntil(P pred, int ms)
    {
        return waitFor([&] {
            if (peer->state() == QAbstractSocket::ConnectedState)
                peer->waitForReadyRead(0);
            got += peer->readAll();
            return pred();
        }, ms);
    }

    // The peer reads what is left until the connection ends.
    bool readToTheEnd(int ms = 10000)
    {
        return readUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, ms)
               && (got += peer->readAll(), true);
    }

    // What the pair shows, for a failure's message.
    QByteArray shown() const
    {
        return QStringLiteral("peer read %1, file sent %2, link %3, %4 cut")
            .arg(got.size())
            .arg(fileSent)
            .arg(link ? QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(int(link->state())))
                      : QStringLiteral("gone"))
            .arg(cuts.size())
            .toUtf8();
    }
};

} // namespace

class tst_TcpLink : public QObject {
    Q_OBJECT

public:
    enum Observer { NoObserver, ObserverFirst, ObserverLast };
    Q_ENUM(Observer)

private Q_SLOTS:
    void halfCloseLetsTheRestGo_data();
    void halfCloseLetsTheRestGo();
    void closeWithNothingWaitingIsClosedAtOnce();
    void peerThatStopsReadingMeetsTheBound();
    void resetWhileSendingIsAReset();
    void retireWhileDrainingLetsTheRestGo();
    void retireWithNothingWaitingClosesAtOnce();
};

void tst_TcpLink::halfCloseLetsTheRestGo_data()
{
    QTest::addColumn<Observer>("observer");
    QTest::newRow("no other listener") << NoObserver;
    QTest::newRow("another listener hears it first") << ObserverFirst;
    QTest::newRow("another listener hears it last") << ObserverLast;
}

// The peer half-closes with much of a file still to go and reads on: the link drains the
// rest, then is Closed; the peer gets the file whole, the file progress adds up to it, and
// nothing is cut. Another object listening to the socket's end, before or after the link,
// finds the end already decided when it hears the socket let go.
void tst_TcpLink::halfCloseLetsTheRestGo()
{
    QFETCH(Observer, observer);
    Pair p;
    QList<State> heard;
    const auto listen = [&](QTcpSocket *s) {
        QObject::connect(s, &QAbstractSocket::disconnected, s, [&] { heard << p.link->state(); });
    };
    QVERIFY(p.open(observer == ObserverFirst ? listen : std::function<void(QTcpSocket *)>()));
    if (observer == ObserverLast)
        listen(p.link->findChild<QTcpSocket *>());
    const QByteArray file = noise(32 * MiB, 1);
    QVERIFY(p.halfCloseDuring(file));
    QVERIFY(p.link->waiting() > 0);
    if (observer != NoObserver)
        QCOMPARE(heard, QList<State>{State::Draining});
    p.peer->setReadBufferSize(0);
    QVERIFY2(p.readToTheEnd(), p.shown().constData());
    QCOMPARE(p.got.size(), file.size());
    QVERIFY(p.got == file);
    QCOMPARE(p.link->state(), State::Closed);
    QCOMPARE(p.states, (QList<State>{State::Draining, State::Closed}));
    QCOMPARE(p.fileSent, file.size());
    QVERIFY(p.cuts.isEmpty());
}

// The peer closes while nothing waits to go: Closed at once, with no drain.
void tst_TcpLink::closeWithNothingWaitingIsClosedAtOnce()
{
    Pair p;
    QVERIFY(p.open());
    p.link->writeNow("hello", 1);
    QVERIFY(p.readUntil([&] { return p.got == "hello"; }, 5000));
    p.peer->disconnectFromHost();
    QVERIFY(waitFor([&] { return p.link->state() != State::Up; }));
    QCOMPARE(p.states, QList<State>{State::Closed});
    QVERIFY(p.cuts.isEmpty());
    // The link's own end closed too: the peer sees its close.
    QVERIFY2(p.readToTheEnd(), p.shown().constData());
}

// The peer half-closes and reads nothing more: the rest meets the bound, then the link is
// Closed and the cut tells what never reached the system. What the peer still reads
// afterwards is exactly what the account says went.
void tst_TcpLink::peerThatStopsReadingMeetsTheBound()
{
    Pair p;
    QVERIFY(p.open());
    const QByteArray file = noise(32 * MiB, 2);
    QVERIFY(p.halfCloseDuring(file));
    const qint64 before = p.got.size();

    QElapsedTimer clock;
    clock.start();
    QVERIFY(waitFor([&] { return p.link->state() == State::Closed; }, TcpLink::kLingerMs + 5000));
    QVERIFY2(clock.elapsed() >= TcpLink::kLingerMs - 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(p.cuts.size(), 1);
    const SendCut cut = p.cuts.first();
    QCOMPARE(cut.cutId, quint64(1));
    QCOMPARE(cut.lastId, quint64(1));
    QVERIFY(cut.dropped > 0);
    QCOMPARE(p.got.size(), before);

    p.peer->setReadBufferSize(0);
    QVERIFY2(p.readToTheEnd(), p.shown().constData());
    QCOMPARE(p.got.size(), p.fileSent - cut.dropped);
    QCOMPARE(p.got.size(), cut.cutSent);
    QVERIFY(p.got == file.left(p.got.size()));
}

// A reset while much waits to go: the link is Reset (never Draining), and what never
// reached the system is cut.
void tst_TcpLink::resetWhileSendingIsAReset()
{
    SKIP_UNLESS_RESETS_TOLD();
    Pair p;
    QVERIFY(p.open());
    p.peer->setReadBufferSize(256 << 10);
    QVERIFY(p.sendFileAndRead(noise(32 * MiB, 3), 1 * MiB));
    resetLink(p.peer);
    QVERIFY(waitFor([&] { return p.link->state() != State::Up; }));
    QCOMPARE(p.states, QList<State>{State::Reset});
    QCOMPARE(p.cuts.size(), 1);
    QVERIFY(p.cuts.first().dropped > 0);
    QVERIFY(p.cuts.first().cutSent >= p.got.size());
}

// This end retires the link while the rest goes out after the peer's half-close: the rest
// still goes whole, then the link closes and deletes itself.
void tst_TcpLink::retireWhileDrainingLetsTheRestGo()
{
    Pair p;
    QVERIFY(p.open());
    const QByteArray file = noise(32 * MiB, 4);
    QVERIFY(p.halfCloseDuring(file));
    p.link->retire();

    p.peer->setReadBufferSize(0);
    QVERIFY2(p.readToTheEnd(), p.shown().constData());
    QVERIFY(p.got == file);
    QVERIFY(waitFor([&] { return p.link.isNull(); }));
    QCOMPARE(p.fileSent, file.size());
    QVERIFY(p.cuts.isEmpty());
}

// Retired with nothing waiting, the link closes at once and goes.
void tst_TcpLink::retireWithNothingWaitingClosesAtOnce()
{
    Pair p;
    QVERIFY(p.open());
    p.link->retire();
    QVERIFY(p.readToTheEnd(5000));
    QVERIFY(waitFor([&] { return p.link.isNull(); }));
    QVERIFY(p.cuts.isEmpty());
}

QTEST_GUILESS_MAIN(tst_TcpLink)
#include "tst_tcplink.moc"
