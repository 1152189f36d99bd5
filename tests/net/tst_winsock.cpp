// The socket component against real peers on the loopback interface.
#include "codec/Encoding.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "net/WinsockErrors.h"
#include "support/CoreSupport.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>
#include <QUdpSocket>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>

using Call = std::function<void(Winsock &)>;
Q_DECLARE_METATYPE(Call)

namespace {

const QHostAddress Loopback(QHostAddress::LocalHost);
const QString LoopbackText = QStringLiteral("127.0.0.1");
constexpr qint32 MiB = 1 << 20;

// What the handlers of one component saw, in order.
struct Events {
    QList<QByteArray> chunks;     // GetData inside each DataArrival
    QList<qint32> announced;      // bytesTotal of each DataArrival
    QList<QPair<QString, qint32>> senders; // RemoteHostIP, RemotePort inside each DataArrival
    QStringList order;            // "data" and "closed"
    bool consumed = true;         // a second GetData in the same arrival gave nothing
    qint16 stateAtClosed = -1;
    QString errorText;

    void attach(Winsock &w)
    {
        QObject::connect(&w, &Winsock::DataArrival, &w, [this, &w](qint32 n) {
            QByteArray d, again;
            w.GetData(d);
            w.GetData(again);
            consumed = consumed && again.isEmpty();
            chunks << d;
            announced << n;
            senders << qMakePair(w.RemoteHostIP(), w.RemotePort());
            order << QStringLiteral("data");
        });
        QObject::connect(&w, &Winsock::Closed, &w, [this, &w] {
            stateAtClosed = w.State();
            order << QStringLiteral("closed");
        });
        QObject::connect(&w, &Winsock::Error, &w, [this](qint16 number, const QString &text) {
            order << QStringLiteral("error %1").arg(number);
            errorText = text;
        });
    }
    QByteArray all() const { return chunks.join(); }
};

// The number of the AppError the call throws, 0 when it throws none.
int thrownNumber(const std::function<void()> &call, QString *description = nullptr)
{
    try {
        call();
    } catch (const AppError &e) {
        if (description)
            *description = e.Description;
        return e.Number;
    }
    return 0;
}

// A loopback port that nothing listens on (TCP) or is bound to (UDP) right now.
quint16 unusedTcpPort()
{
    QTcpServer s;
    return s.listen(Loopback, 0) ? s.serverPort() : 0;
}
quint16 unusedUdpPort()
{
    QUdpSocket s;
    return s.bind(Loopback, 0) ? s.localPort() : 0;
}

// A component aimed at the loopback interface before anything is opened.
std::unique_ptr<Winsock> makeWinsock(qint32 protocol = Winsock::sckTCPProtocol)
{
    auto w = std::make_unique<Winsock>();
    w->setRemoteHost(LoopbackText);
    w->setProtocol(protocol);
    return w;
}

// A UDP component bound to a system-chosen port (`local`) and aimed at `peer`, which is
// bound too; null when either cannot be bound.
std::unique_ptr<Winsock> boundUdp(QUdpSocket &peer, quint16 &local)
{
    if (!peer.bind(Loopback, 0))
        return nullptr;
    auto w = makeWinsock(Winsock::sckUDPProtocol);
    w->setRemotePort(peer.localPort());
    w->Bind(QStringLiteral("0"));
    local = quint16(w->LocalPort());
    return local != 0 ? std::move(w) : nullptr;
}

// Connects w to server as a client; returns the server's end of the link.
QTcpSocket *connectClient(Winsock &w, QTcpServer &server)
{
    w.setRemotePort(server.serverPort());
    w.setLocalPort(0);
    QSignalSpy connected(&w, &Winsock::Connected);
    w.Connect();
    if (!connected.wait(5000) || !waitFor([&] { return server.hasPendingConnections(); }))
        return nullptr;
    return server.nextPendingConnection();
}

// A component connected as a client to a loopback listener, and the listener's end of it.
struct ClientLink {
    QTcpServer server;
    std::unique_ptr<Winsock> w = makeWinsock();
    QTcpSocket *peer = nullptr;

    bool open()
    {
        if (!server.listen(Loopback, 0))
            return false;
        peer = connectClient(*w, server);
        return peer != nullptr;
    }
};

// Bind + Listen on a system-chosen port.
bool startListening(Winsock &w)
{
    w.Bind(QStringLiteral("0"));
    if (w.State() != Winsock::sckOpen)
        return false;
    w.Listen();
    return w.State() == Winsock::sckListening && w.LocalPort() != 0;
}

// The main window's request handler: a request on the open socket closes it and accepts
// the request on the same socket. Notes each request and the number Accept threw (0: none).
// With settleMs the handler first runs an event loop for that long, as a message box would.
void acceptOnRequest(Winsock &w, QList<qint32> &ids, int *acceptError = nullptr, int settleMs = 0)
{
    QObject::connect(&w, &Winsock::ConnectionRequest, &w, [&w, &ids, acceptError, settleMs](qint32 id) {
        ids << id;
        if (settleMs > 0)
            QTest::qWait(settleMs);
        if (w.State() == Winsock::sckClosed)
            return;
        w.Close();
        const int n = thrownNumber([&] { w.Accept(id); });
        if (acceptError)
            *acceptError = n;
    });
}

// An opened temporary file holding `bytes`, or of `size` zero bytes without storing them.
std::unique_ptr<QTemporaryFile> fileOf(const QByteArray &bytes, qint64 size = -1)
{
    auto f = std::make_unique<QTemporaryFile>();
    if (!f->open())
        return nullptr;
    if (size >= 0 ? !f->resize(size) : f->write(bytes) != bytes.size())
        return nullptr;
    f->seek(0);
    return f;
}

// Gives the bytes it holds up to `failAt`, then fails every read.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray bytes, qint64 failAt) : m_bytes(std::move(bytes)), m_failAt(failAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_pos >= m_failAt)
            return -1;
        const qint64 n = qMin(maxSize, m_failAt - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    qint64 m_pos = 0;
};

// The sum of the counts a signal with one qint64 argument carried.
qint64 sumOf(const QSignalSpy &spy)
{
    qint64 sum = 0;
    for (const QList<QVariant> &args : spy)
        sum += args.at(0).toLongLong();
    return sum;
}

// Turns off the system's notices to every socket under `root` that exists now, as a system
// that loses them would: the sockets never hear what happens to their connections.
qsizetype loseNotices(QObject *root)
{
    const auto notifiers = root->findChildren<QSocketNotifier *>();
    for (QSocketNotifier *n : notifiers)
        n->setEnabled(false);
    return notifiers.size();
}

} // namespace

class tst_Winsock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tcpClientRoundTrip();
    void connectRefused();
    void lostNoticesEndInTheFailureRow_data();
    void lostNoticesEndInTheFailureRow();
    void peerCloseDeliversDataFirst();
    void peerResetIsAnErrorAfterTheData();
    void closeRightAfterSendLetsTheBytesGo_data();
    void closeRightAfterSendLetsTheBytesGo();
    void fileGoesBetweenSends_data();
    void fileGoesBetweenSends();
    void serverAcceptsOneClient();
    void requestNotAcceptedIsDropped();
    void acceptAfterClientLeft_data();
    void acceptAfterClientLeft();
    void bindPortInUse_data();
    void bindPortInUse();
    void bindPortText_data();
    void bindPortText();
    void loopbackOnlyRefusesOtherHosts_data();
    void loopbackOnlyRefusesOtherHosts();
    void callsThatCannotBeCarriedOut_data();
    void callsThatCannotBeCarriedOut();
    void sendQueueIsBounded_data();
    void sendQueueIsBounded();
    void udpRoundTrip();
    void udpBurstKeepsArriving();
    void udpArrivalBetweenReportAndRead();
    void udpSteadyStreamKeepsArriving();
    void udpNestedLoopKeepsArriving();
    void nestedArrivalKeepsItsOwnBytes();
    void noArrivalAfterClose();
};

void tst_Winsock::tcpClientRoundTrip()
{
    QTcpServer server;
    QVERIFY(server.listen(Loopback, 0));
    auto w = makeWinsock();
    w->setRemotePort(server.serverPort());
    w->setLocalPort(0);
    QSignalSpy connected(w.get(), &Winsock::Connected);

    w->Connect();
    QCOMPARE(connected.count(), 0); // the outcome comes later, as an event
    QCOMPARE(w->State(), qint16(Winsock::sckConnecting));
    QVERIFY(connected.wait(5000));
    QCOMPARE(w->State(), qint16(Winsock::sckConnected));
    QCOMPARE(w->RemoteHostIP(), LoopbackText);
    QCOMPARE(w->RemotePort(), qint32(server.serverPort()));

    QVERIFY(waitFor([&] { return server.hasPendingConnections(); }));
    QTcpSocket *peer = server.nextPendingConnection();
    QCOMPARE(qint32(peer->peerPort()), w->LocalPort());

    QCOMPARE(w->SendData(QByteArray()), qint64(0));
    const QByteArray bytes("abc\0def", 7);
    QCOMPARE(w->SendData(bytes), qint64(7));
    const QString text = QStringLiteral("中文 text");
    const QByteArray ansi = Encoding::toAnsi(text);
    QCOMPARE(w->SendData(text), qint64(ansi.size()));
    QVERIFY(waitFor([&] { return peer->bytesAvailable() >= bytes.size() + ansi.size(); }));
    QCOMPARE(peer->readAll(), bytes + ansi);

    Events ev;
    ev.attach(*w);
    peer->write("world");
    QVERIFY(waitFor([&] { return ev.all().size() >= 5; }));
    QCOMPARE(ev.all(), QByteArray("world"));
    qint32 announced = 0;
    for (qint32 n : ev.announced)
        announced += n;
    QCOMPARE(announced, 5);
    QVERIFY(ev.consumed);
}

void tst_Winsock::connectRefused()
{
    const quint16 port = unusedTcpPort();
    QVERIFY(port != 0);
    auto w = makeWinsock();
    w->setRemotePort(port);
    QSignalSpy errors(w.get(), &Winsock::Error);
    QSignalSpy connected(w.get(), &Winsock::Connected);

    w->Connect();
    QVERIFY(errors.wait(5000));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][0].value<qint16>(), WinsockErr::ConnectionRefused);
    QCOMPARE(errors[0][1].toString(),
             QStringLiteral("连接被拒绝（127.0.0.1:%1 没有程序在监听此端口）").arg(port));
    QCOMPARE(w->State(), qint16(Winsock::sckError));
    QCOMPARE(connected.count(), 0);

    w->Close();
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
}

void tst_Winsock::lostNoticesEndInTheFailureRow_data()
{
    QTest::addColumn<bool>("whileConnecting");
    QTest::addColumn<bool>("peerlessConnect");
    QTest::addColumn<int>("number");
    QTest::newRow("the connect's answer") << true << false << int(WinsockErr::TimedOut);
    QTest::newRow("a connect without a peer") << true << true << int(WinsockErr::ConnectionAborted);
    QTest::newRow("the peer's close") << false << false << int(WinsockErr::ConnectionAborted);
}

// The system's notices to the socket are lost: a connect whose answer never comes ends as
// timed out once the system's own time is up (here shortened), a connect event that comes
// while the socket knows no peer (the system told of a connection already gone) is not
// taken for a link, and a link whose end never reaches the socket is seen gone; each
// raises Error, never Connected or Closed.
void tst_Winsock::lostNoticesEndInTheFailureRow()
{
    QFETCH(bool, whileConnecting);
    QFETCH(bool, peerlessConnect);
    QFETCH(int, number);
    QTcpServer server;
    QVERIFY(server.listen(Loopback, 0));
    auto w = makeWinsock();
    w->setRemotePort(server.serverPort());
    QSignalSpy connected(w.get(), &Winsock::Connected);
    QSignalSpy closed(w.get(), &Winsock::Closed);
    QSignalSpy errors(w.get(), &Winsock::Error);
    Winsock::setConnectAnswerBound(1500);
    const auto restoreBound = qScopeGuard([] { Winsock::setConnectAnswerBound(0); });
    w->Connect();
    if (!whileConnecting) {
        QVERIFY(connected.wait(5000));
        QVERIFY(waitFor([&] { return server.hasPendingConnections(); }));
    }
    QVERIFY(loseNotices(w.get()) > 0);
    if (!whileConnecting)
        server.nextPendingConnection()->disconnectFromHost();
    if (peerlessConnect) {
        QTcpSocket *s = w->findChild<QTcpSocket *>();
        QVERIFY(s);
        QCOMPARE(s->peerPort(), quint16(0));
        Q_EMIT s->connected();
    }

    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][0].value<qint16>(), qint16(number));
    QVERIFY2(errors[0][1].toString().contains(QStringLiteral("127.0.0.1:%1").arg(server.serverPort())),
             qPrintable(errors[0][1].toString()));
    QCOMPARE(w->State(), qint16(Winsock::sckError));
    QCOMPARE(connected.count(), whileConnecting ? 0 : 1);
    QCOMPARE(closed.count(), 0);
    w->Close();
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
}

void tst_Winsock::peerCloseDeliversDataFirst()
{
    ClientLink link;
    QVERIFY(link.open());
    auto &w = link.w;
    QTcpSocket *peer = link.peer;

    Events ev;
    ev.attach(*w);
    // More than fits in one arrival, then the close straight behind it.
    QByteArray payload(3 * MiB + 123, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7 + i / 251);
    peer->write(payload);
    peer->disconnectFromHost();

    QVERIFY(waitFor([&] { return ev.order.contains(QStringLiteral("closed")); }, 30000));
    QCOMPARE(ev.order.count(QStringLiteral("closed")), 1);
    QCOMPARE(ev.order.last(), QStringLiteral("closed"));
    QVERIFY(ev.all() == payload);
    QVERIFY(ev.chunks.size() >= 4);
    for (qint32 n : ev.announced)
        QVERIFY(n > 0 && n <= MiB);
    QCOMPARE(ev.stateAtClosed, qint16(Winsock::sckClosing));
    QCOMPARE(w->State(), qint16(Winsock::sckClosing));
    QVERIFY_THROWS_EXCEPTION(AppError, w->SendData(QByteArray("late")));
}

// A reset (no lingering, then close) is not an orderly close: the data that came before it
// is delivered, then the Error event with 10054 instead of Closed.
void tst_Winsock::peerResetIsAnErrorAfterTheData()
{
    SKIP_UNLESS_RESETS_TOLD();
    ClientLink link;
    QVERIFY(link.open());
    auto &w = link.w;
    QTcpSocket *peer = link.peer;

    Events ev;
    ev.attach(*w);
    peer->write("before the reset");
    QVERIFY(waitFor([&] { return ev.all() == "before the reset"; }));
    resetLink(peer);

    QVERIFY(waitFor([&] { return ev.order.size() > 1; }));
    QCOMPARE(ev.order, QStringList({QStringLiteral("data"), QStringLiteral("error 10054")}));
    QVERIFY2(ev.errorText.contains(QStringLiteral("127.0.0.1:%1").arg(link.server.serverPort())), qPrintable(ev.errorText));
    QCOMPARE(w->State(), qint16(Winsock::sckError));
    QTest::qWait(50);
    QCOMPARE(ev.order.size(), 2);
}

void tst_Winsock::closeRightAfterSendLetsTheBytesGo_data()
{
    QTest::addColumn<bool>("asFile");
    QTest::newRow("bytes") << false;
    QTest::newRow("a file") << true;
}

// Close lets what was accepted go out, a queued file included, and the file's progress is
// still reported.
void tst_Winsock::closeRightAfterSendLetsTheBytesGo()
{
    QFETCH(bool, asFile);
    ClientLink link;
    QVERIFY(link.open());
    auto &w = link.w;
    QTcpSocket *peer = link.peer;
    QByteArray got;
    QObject::connect(peer, &QIODevice::readyRead, peer, [&] { got += peer->readAll(); });
    QSignalSpy fileSent(w.get(), &Winsock::fileSent);

    const QByteArray payload = asFile ? noise(16 * MiB, 1) : QByteArray(4 * MiB, 'z');
    if (asFile) {
        auto file = fileOf(payload);
        QVERIFY(file);
        QCOMPARE(w->SendFile(std::move(file), payload.size()), qint64(payload.size()));
    } else {
        QCOMPARE(w->SendData(payload), qint64(payload.size()));
    }
    w->Close();
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
    QVERIFY(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 10000));
    got += peer->readAll();
    QCOMPARE(got.size(), payload.size());
    QVERIFY(got == payload);
    QTRY_COMPARE(sumOf(fileSent), asFile ? qint64(payload.size()) : 0);
}

void tst_Winsock::fileGoesBetweenSends_data()
{
    QTest::addColumn<qint64>("failAt"); // where reading the file fails; -1: never
    QTest::newRow("whole") << qint64(-1);
    QTest::newRow("reading fails part-way") << qint64(6 * MiB + 777);
}

// A file goes out between the sends before and after it, which wait their turn. When
// reading it fails part-way, what was read went out, the rest does not, the failure tells
// how much went, and the sends queued after it go on.
void tst_Winsock::fileGoesBetweenSends()
{
    QFETCH(qint64, failAt);
    ClientLink link;
    QVERIFY(link.open());
    auto &w = link.w;
    QTcpSocket *peer = link.peer;
    QSignalSpy fileSent(w.get(), &Winsock::fileSent);
    QSignalSpy failed(w.get(), &Winsock::fileSendFailed);

    const QByteArray bytes = noise(10 * MiB + 5, 2);
    std::unique_ptr<QIODevice> file;
    if (failAt < 0)
        file = fileOf(bytes);
    else
        file = std::make_unique<FailingDevice>(bytes, failAt);
    QVERIFY(file);
    const qint64 sent = failAt < 0 ? bytes.size() : failAt;
    QCOMPARE(w->SendData(QByteArray("before")), qint64(6));
    QCOMPARE(w->SendFile(std::move(file), bytes.size()), qint64(bytes.size()));
    QCOMPARE(w->SendData(QStringLiteral("after")), qint64(5));
    QByteArray got;
    QVERIFY(waitFor([&] {
        got += peer->readAll();
        return got.endsWith("after");
    }, 30000));
    QCOMPARE(got.size(), 6 + sent + 5);
    QVERIFY(got == "before" + bytes.left(sent) + "after");
    QTRY_COMPARE(sumOf(fileSent), sent);
    if (failAt < 0) {
        QCOMPARE(failed.count(), 0);
    } else {
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toLongLong(), failAt);
    }
    QVERIFY_THROWS_EXCEPTION(AppError, makeWinsock(Winsock::sckUDPProtocol)->SendFile(fileOf("x"), 1));
}

void tst_Winsock::serverAcceptsOneClient()
{
    auto w = makeWinsock();
    QList<qint32> ids;
    acceptOnRequest(*w, ids);
    QVERIFY(startListening(*w));
    const quint16 port = quint16(w->LocalPort());
    Events ev;
    ev.attach(*w);

    // The first client talks at once, before it can have been accepted.
    QTcpSocket first;
    first.connectToHost(Loopback, port);
    QVERIFY(first.waitForConnected(5000));
    first.write("early");
    QVERIFY(waitFor([&] { return ev.all().size() >= 5; }));
    QCOMPARE(ev.all(), QByteArray("early"));
    QCOMPARE(ids.size(), 1);
    QCOMPARE(w->State(), qint16(Winsock::sckConnected));
    QCOMPARE(w->RemoteHostIP(), LoopbackText);
    QCOMPARE(w->RemotePort(), qint32(first.localPort()));

    // Nothing listens while a client is served.
    QTcpSocket second;
    QSignalSpy secondFailed(&second, &QAbstractSocket::errorOccurred);
    second.connectToHost(Loopback, port);
    QVERIFY(waitFor([&] { return secondFailed.count() > 0; }));
    QCOMPARE(second.error(), QAbstractSocket::ConnectionRefusedError);
    QCOMPARE(ids.size(), 1);
    QCOMPARE(w->State(), qint16(Winsock::sckConnected));
    QCOMPARE(w->RemotePort(), qint32(first.localPort()));

    QCOMPARE(w->SendData(QByteArray("reply")), qint64(5));
    QVERIFY(waitFor([&] { return first.bytesAvailable() >= 5; }));
    QCOMPARE(first.readAll(), QByteArray("reply"));
}

void tst_Winsock::requestNotAcceptedIsDropped()
{
    auto w = makeWinsock();
    QList<qint32> ids;
    QObject::connect(w.get(), &Winsock::ConnectionRequest, w.get(), [&](qint32 id) { ids << id; });
    QVERIFY(startListening(*w));
    const quint16 port = quint16(w->LocalPort());

    for (int i = 0; i < 2; ++i) {
        QTcpSocket client;
        QSignalSpy gone(&client, &QAbstractSocket::disconnected);
        client.connectToHost(Loopback, port);
        QVERIFY(waitFor([&] { return gone.count() > 0; }));
        QCOMPARE(ids.size(), i + 1);
        QCOMPARE(w->State(), qint16(Winsock::sckListening));
    }
    QCOMPARE(ids[1], ids[0] + 1);

    w->Close();
    QCOMPARE(thrownNumber([&] { w->Accept(ids[1]); }), int(WinsockErr::InvalidArg));
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
}

void tst_Winsock::acceptAfterClientLeft_data()
{
    QTest::addColumn<QByteArray>("leftBehind");
    QTest::addColumn<int>("settleMs");
    QTest::newRow("left data") << QByteArray("bye") << 0;
    QTest::newRow("left data, handler waits") << QByteArray("bye") << 50;
    QTest::newRow("left nothing") << QByteArray() << 0;
    QTest::newRow("left nothing, handler waits") << QByteArray() << 50;
}

void tst_Winsock::acceptAfterClientLeft()
{
    QFETCH(QByteArray, leftBehind);
    QFETCH(int, settleMs);
    auto w = makeWinsock();
    QList<qint32> ids;
    int acceptError = -1;
    acceptOnRequest(*w, ids, &acceptError, settleMs);
    QVERIFY(startListening(*w));
    Events ev;
    ev.attach(*w);

    // The client is gone before the component has even seen its request.
    QTcpSocket client;
    client.connectToHost(Loopback, quint16(w->LocalPort()));
    QVERIFY(client.waitForConnected(5000));
    if (!leftBehind.isEmpty()) {
        client.write(leftBehind);
        QVERIFY(client.waitForBytesWritten(5000));
    }
    client.disconnectFromHost();
    QVERIFY(waitFor([&] { return !ids.isEmpty(); }));

    if (leftBehind.isEmpty()) {
        QCOMPARE(acceptError, int(WinsockErr::ConnectionAborted));
        QCOMPARE(w->State(), qint16(Winsock::sckClosed));
        QTest::qWait(20);
        QVERIFY(ev.order.isEmpty());
    } else {
        QCOMPARE(acceptError, 0);
        QVERIFY(waitFor([&] { return ev.order.contains(QStringLiteral("closed")); }));
        QCOMPARE(ev.order, (QStringList{QStringLiteral("data"), QStringLiteral("closed")}));
        QCOMPARE(ev.all(), leftBehind);
        QCOMPARE(w->State(), qint16(Winsock::sckClosing));
    }
}

void tst_Winsock::bindPortInUse_data()
{
    QTest::addColumn<qint32>("protocol");
    QTest::newRow("tcp") << qint32(Winsock::sckTCPProtocol);
    QTest::newRow("udp") << qint32(Winsock::sckUDPProtocol);
}

void tst_Winsock::bindPortInUse()
{
    QFETCH(qint32, protocol);
    QTcpServer tcpHolder;
    QUdpSocket udpHolder;
    quint16 port = 0;
    if (protocol == Winsock::sckTCPProtocol) {
        QVERIFY(tcpHolder.listen(Loopback, 0));
        port = tcpHolder.serverPort();
    } else {
        // Even a holder that allows sharing keeps the port.
        QVERIFY(udpHolder.bind(Loopback, 0, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
        port = udpHolder.localPort();
    }
    auto w = makeWinsock(protocol);
    QString description;
    QCOMPARE(thrownNumber([&] { w->Bind(QString::number(port)); }, &description),
             int(WinsockErr::AddressInUse));
    QVERIFY(description.contains(QString::number(port)));
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
}

// The guard every test program installs: a connect or datagram to any host but loopback is
// refused before a socket is made for it (192.0.2.1 is a documentation address; nothing is
// ever sent to it).
void tst_Winsock::loopbackOnlyRefusesOtherHosts_data()
{
    QTest::addColumn<qint32>("protocol");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("refused"); // the host the refusal names
    const QString other = QStringLiteral("192.0.2.1");
    QTest::newRow("tcp connect") << qint32(Winsock::sckTCPProtocol) << other << other;
    QTest::newRow("tcp connect, blanks around") << qint32(Winsock::sckTCPProtocol) << QStringLiteral(" 192.0.2.1 ") << other;
    QTest::newRow("udp datagram") << qint32(Winsock::sckUDPProtocol) << other << other;
    QTest::newRow("udp datagram, mapped IPv4") << qint32(Winsock::sckUDPProtocol) << QStringLiteral("::ffff:192.0.2.1") << other;
}

void tst_Winsock::loopbackOnlyRefusesOtherHosts()
{
    QFETCH(qint32, protocol);
    QFETCH(QString, host);
    QFETCH(QString, refused);
    QVERIFY(Winsock::loopbackOnly());
    auto w = makeWinsock(protocol);
    w->setRemotePort(9);
    if (protocol == Winsock::sckUDPProtocol)
        w->Bind(QStringLiteral("0"));
    const qint16 stateBefore = w->State();
    const qsizetype socketsBefore = w->findChildren<QAbstractSocket *>().size();
    w->setRemoteHost(host);
    QString description;
    const int number = thrownNumber([&] {
        if (protocol == Winsock::sckTCPProtocol)
            w->Connect();
        else
            w->SendData(QByteArrayLiteral("x"));
    }, &description);
    QCOMPARE(number, socketFailureNumber(SocketFailure::LoopbackOnly));
    QCOMPARE(description, socketFailureText(SocketFailure::LoopbackOnly, {refused}));
    QCOMPARE(w->State(), stateBefore);
    QCOMPARE(w->findChildren<QAbstractSocket *>().size(), socketsBefore);
    w->Close();
}

void tst_Winsock::bindPortText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("blanks around") << QStringLiteral("  0 ") << true;
    QTest::newRow("tab before") << QStringLiteral("\t0") << true;
    QTest::newRow("leading zeros") << QStringLiteral("000") << true;
    QTest::newRow("more zeros than a 64-bit number has digits") << QString(25, u'0') << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("only blanks") << QStringLiteral("   ") << false;
    QTest::newRow("letters") << QStringLiteral("abc") << false;
    QTest::newRow("minus") << QStringLiteral("-1") << false;
    QTest::newRow("plus") << QStringLiteral("+1") << false;
    QTest::newRow("65536") << QStringLiteral("65536") << false;
    QTest::newRow("huge") << QStringLiteral("99999999999999999999") << false;
    QTest::newRow("blank inside") << QStringLiteral("12 34") << false;
    QTest::newRow("fraction") << QStringLiteral("1.5") << false;
    QTest::newRow("hex") << QStringLiteral("0x10") << false;
    QTest::newRow("full-width digits") << QStringLiteral("１２３４") << false;
}

void tst_Winsock::bindPortText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    for (qint32 protocol : {qint32(Winsock::sckTCPProtocol), qint32(Winsock::sckUDPProtocol)}) {
        auto w = makeWinsock(protocol);
        const int number = thrownNumber([&] { w->Bind(text); });
        QCOMPARE(number, valid ? 0 : int(WinsockErr::InvalidArg));
        QCOMPARE(w->State(), qint16(valid ? Winsock::sckOpen : Winsock::sckClosed));
        w->Close();
        QCOMPARE(w->State(), qint16(Winsock::sckClosed));
    }
}

void tst_Winsock::callsThatCannotBeCarriedOut_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("number");
    const auto udp = [](Winsock &w) { w.setProtocol(Winsock::sckUDPProtocol); };

    QTest::newRow("protocol 2") << Call([](Winsock &w) { w.setProtocol(2); })
                                << int(WinsockErr::InvalidProtocol);
    QTest::newRow("protocol while bound")
        << Call([](Winsock &w) { w.Bind(QStringLiteral("0")); w.setProtocol(1); })
        << int(WinsockErr::WrongState);
    QTest::newRow("remote port -1") << Call([](Winsock &w) { w.setRemotePort(-1); })
                                    << int(WinsockErr::InvalidArg);
    QTest::newRow("remote port 65536") << Call([](Winsock &w) { w.setRemotePort(65536); })
                                       << int(WinsockErr::InvalidArg);
    QTest::newRow("local port 70000") << Call([](Winsock &w) { w.setLocalPort(70000); })
                                      << int(WinsockErr::InvalidArg);
    QTest::newRow("connect without host")
        << Call([](Winsock &w) { w.setRemoteHost(QStringLiteral(" ")); w.setRemotePort(1234); w.Connect(); })
        << int(WinsockErr::InvalidArg);
    QTest::newRow("connect to port 0") << Call([](Winsock &w) { w.setRemotePort(0); w.Connect(); })
                                       << int(WinsockErr::InvalidArg);
    QTest::newRow("connect while bound")
        << Call([](Winsock &w) { w.Bind(QStringLiteral("0")); w.setRemotePort(1234); w.Connect(); })
        << int(WinsockErr::WrongState);
    QTest::newRow("bind twice")
        << Call([](Winsock &w) { w.Bind(QStringLiteral("0")); w.Bind(QStringLiteral("0")); })
        << int(WinsockErr::WrongState);
    QTest::newRow("listen unbound") << Call([](Winsock &w) { w.Listen(); })
                                    << int(WinsockErr::WrongState);
    QTest::newRow("listen on udp")
        << Call([udp](Winsock &w) { udp(w); w.Bind(QStringLiteral("0")); w.Listen(); })
        << int(WinsockErr::WrongState);
    QTest::newRow("accept unknown request") << Call([](Winsock &w) { w.Accept(424242); })
                                            << int(WinsockErr::InvalidArg);
    QTest::newRow("tcp send unconnected") << Call([](Winsock &w) { w.SendData(QByteArray("x")); })
                                          << int(WinsockErr::NotConnected);
    QTest::newRow("udp send unbound")
        << Call([udp](Winsock &w) { udp(w); w.SendData(QStringLiteral("x")); })
        << int(WinsockErr::NotConnected);
    QTest::newRow("udp send to a name")
        << Call([udp](Winsock &w) {
               udp(w);
               w.setRemoteHost(QStringLiteral("localhost"));
               w.setRemotePort(unusedUdpPort());
               w.Bind(QStringLiteral("0"));
               w.SendData(QByteArray("x"));
           })
        << int(WinsockErr::AddressNotAvailable);
    QTest::newRow("udp datagram too large")
        << Call([udp](Winsock &w) {
               udp(w);
               w.setRemotePort(unusedUdpPort());
               w.Bind(QStringLiteral("0"));
               w.SendData(QByteArray(65508, 'x'));
           })
        << int(WinsockErr::MessageTooLong);
}

void tst_Winsock::callsThatCannotBeCarriedOut()
{
    QFETCH(Call, call);
    QFETCH(int, number);
    auto w = makeWinsock();
    QString description;
    QCOMPARE(thrownNumber([&] { call(*w); }, &description), number);
    QVERIFY(!description.isEmpty());
    w->Close();
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
}

void tst_Winsock::sendQueueIsBounded_data()
{
    QTest::addColumn<qint64>("fileLength"); // a file queued first; 0: none
    QTest::newRow("bytes only") << qint64(0);
    QTest::newRow("a file under the bound first") << qint64(48) * MiB;
    QTest::newRow("a file over the bound first") << qint64(100) * MiB;
}

// A peer that reads nothing: sends are refused (10055) once a bounded amount waits,
// counting a queued file's unsent part, instead of the queue growing without end.
void tst_Winsock::sendQueueIsBounded()
{
    QFETCH(qint64, fileLength);
    ClientLink link;
    QVERIFY(link.open());
    auto &w = link.w;
    QTcpSocket *peer = link.peer;
    peer->setReadBufferSize(1); // the peer takes (almost) nothing
    const qint64 bound = qint64(64) << 20;

    if (fileLength > 0) {
        auto file = fileOf({}, fileLength);
        QVERIFY(file);
        QCOMPARE(w->SendFile(std::move(file), fileLength), fileLength);
    }
    const QByteArray chunk(1 << 20, 'x');
    qint64 accepted = 0;
    int refusedAt = -1;
    for (int i = 0; i < 256 && refusedAt < 0; ++i) {
        try {
            accepted += w->SendData(chunk);
        } catch (const AppError &e) {
            QCOMPARE(e.Number, int(WinsockErr::NoBufferSpace));
            refusedAt = i;
        }
    }
    QVERIFY2(refusedAt >= 0, "sends were never refused");
    QVERIFY(fileLength + accepted >= bound);
    QVERIFY(accepted <= qMax(qint64(0), bound - fileLength) + chunk.size());
    QVERIFY_THROWS_EXCEPTION(AppError, w->SendFile(fileOf("x"), 1));
    w->Close();
}

void tst_Winsock::udpRoundTrip()
{
    QUdpSocket peerA, peerB;
    QVERIFY(peerA.bind(Loopback, 0));
    QVERIFY(peerB.bind(Loopback, 0));
    auto w = makeWinsock(Winsock::sckUDPProtocol);
    w->setRemotePort(peerA.localPort());
    w->Bind(QStringLiteral("0"));
    QCOMPARE(w->State(), qint16(Winsock::sckOpen));
    const quint16 local = quint16(w->LocalPort());
    QVERIFY(local != 0);
    QSignalSpy errors(w.get(), &Winsock::Error);
    Events ev;
    ev.attach(*w);

    QCOMPARE(w->SendData(QByteArray("ping")), qint64(4));
    QVERIFY(waitFor([&] { return peerA.hasPendingDatagrams(); }));
    const QNetworkDatagram ping = peerA.receiveDatagram();
    QCOMPARE(ping.data(), QByteArray("ping"));
    QCOMPARE(ping.senderPort(), int(local));

    peerA.writeDatagram(QByteArray("one"), Loopback, local);
    peerB.writeDatagram(QByteArray("two!"), Loopback, local);
    QVERIFY(waitFor([&] { return ev.chunks.size() >= 2; }));
    QCOMPARE(ev.chunks, (QList<QByteArray>{"one", "two!"}));
    QCOMPARE(ev.announced, (QList<qint32>{3, 4}));
    QCOMPARE(ev.senders[0], qMakePair(LoopbackText, qint32(peerA.localPort())));
    QCOMPARE(ev.senders[1], qMakePair(LoopbackText, qint32(peerB.localPort())));
    QVERIFY(ev.consumed);
    QCOMPARE(w->State(), qint16(Winsock::sckOpen));

    // A datagram to a port with no listener leaves the endpoint open and raises nothing.
    w->setRemotePort(unusedUdpPort());
    QCOMPARE(w->SendData(QByteArray("lost")), qint64(4));
    w->setRemotePort(peerB.localPort());
    QCOMPARE(w->SendData(QByteArray("still")), qint64(5));
    QVERIFY(waitFor([&] { return peerB.hasPendingDatagrams(); }));
    QCOMPARE(peerB.receiveDatagram().data(), QByteArray("still"));
    QTest::qWait(20);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(w->State(), qint16(Winsock::sckOpen));
}

// A burst of datagrams faster than they are handled: each that reaches the socket arrives
// once, in order, and the endpoint goes on receiving afterwards.
void tst_Winsock::udpBurstKeepsArriving()
{
    QUdpSocket peer;
    quint16 local = 0;
    auto w = boundUdp(peer, local);
    QVERIFY(w);
    Events ev;
    ev.attach(*w);

    const int burst = 200;
    for (int i = 0; i < burst; ++i)
        peer.writeDatagram(QByteArray::number(i), Loopback, local);
    QVERIFY(waitFor([&] { return ev.chunks.size() >= burst; }, 5000));
    for (int i = 0; i < burst; ++i)
        QCOMPARE(ev.chunks[i], QByteArray::number(i));

    peer.writeDatagram(QByteArray("after"), Loopback, local);
    QVERIFY(waitFor([&] { return ev.chunks.size() == burst + 1; }));
    QCOMPARE(ev.chunks.last(), QByteArray("after"));
}

// A datagram that arrives between the system's report of it and the reading of the
// socket: the endpoint must go on answering reports afterwards. The first datagram waits
// at the socket when the event loop starts; a queued call queues the send of the second,
// which so comes after the loop has looked at the socket and before the first is handed
// out; a third comes later on its own.
void tst_Winsock::udpArrivalBetweenReportAndRead()
{
    QUdpSocket peer;
    quint16 local = 0;
    auto w = boundUdp(peer, local);
    QVERIFY(w);
    Events ev;
    ev.attach(*w);

    peer.writeDatagram(QByteArray("one"), Loopback, local);
    QMetaObject::invokeMethod(
        &peer,
        [&] {
            QMetaObject::invokeMethod(
                &peer, [&] { peer.writeDatagram(QByteArray("two"), Loopback, local); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QVERIFY(waitFor([&] { return ev.chunks.size() == 2; }));
    QTimer::singleShot(200, &peer, [&] { peer.writeDatagram(QByteArray("three"), Loopback, local); });
    QVERIFY(waitFor([&] { return ev.chunks.size() == 3; }, 3000));
    QCOMPARE(ev.chunks, (QList<QByteArray>{"one", "two", "three"}));
}

// A steady stream, one datagram a millisecond from another thread, that each turn of the
// event loop finds only partly arrived: every datagram arrives, and so does one sent after
// the stream.
void tst_Winsock::udpSteadyStreamKeepsArriving()
{
    auto w = makeWinsock(Winsock::sckUDPProtocol);
    w->Bind(QStringLiteral("0"));
    const quint16 local = quint16(w->LocalPort());
    Events ev;
    ev.attach(*w);

    const int stream = 2000;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        QUdpSocket s;
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < stream; ++i) {
            s.writeDatagram(QByteArray::number(i), Loopback, local);
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
        done = true;
    });
    const bool streamed = waitFor([&] { return done && ev.chunks.size() >= stream; }, 15000);
    sender.join();
    QVERIFY2(streamed, qPrintable(QStringLiteral("%1 of %2 arrived").arg(ev.chunks.size()).arg(stream)));
    QUdpSocket peer;
    peer.writeDatagram(QByteArray("last"), Loopback, local);
    QVERIFY(waitFor([&] { return ev.chunks.size() == stream + 1; }, 3000));
    QCOMPARE(ev.chunks.last(), QByteArray("last"));
    for (int i = 0; i < stream; ++i)
        QCOMPARE(ev.chunks[i], QByteArray::number(i));
}

// A handler that runs its own event loop (as a message box does) while datagrams keep
// coming: those that come meanwhile arrive inside it, and the endpoint goes on receiving
// after it returns.
void tst_Winsock::udpNestedLoopKeepsArriving()
{
    QUdpSocket peer;
    quint16 local = 0;
    auto w = boundUdp(peer, local);
    QVERIFY(w);
    QList<QByteArray> got;
    bool nested = false;
    QObject::connect(w.get(), &Winsock::DataArrival, w.get(), [&](qint32) {
        QByteArray d;
        w->GetData(d);
        got << d;
        if (d == "open") {
            nested = true;
            // Datagrams sent one by one from inside the nested loop, each after the
            // previous one has arrived.
            for (int i = 0; i < 50; ++i) {
                const qsizetype before = got.size();
                peer.writeDatagram(QByteArray::number(i), Loopback, local);
                if (!waitFor([&] { return got.size() > before; }, 2000))
                    break;
            }
            nested = false;
        }
    });
    peer.writeDatagram(QByteArray("open"), Loopback, local);
    QVERIFY(waitFor([&] { return got.size() == 51 && !nested; }, 10000));
    peer.writeDatagram(QByteArray("after"), Loopback, local);
    QVERIFY(waitFor([&] { return got.size() == 52; }, 3000));
    QCOMPARE(got.last(), QByteArray("after"));
}

void tst_Winsock::nestedArrivalKeepsItsOwnBytes()
{
    QUdpSocket peer;
    quint16 local = 0;
    auto w = boundUdp(peer, local);
    QVERIFY(w);

    // The first handler runs an event loop (as a message box would) until the second
    // arrival has been handled inside it, and only then fetches its own bytes.
    QList<QByteArray> got;
    int depth = 0, deepest = 0;
    bool waited = false;
    QObject::connect(w.get(), &Winsock::DataArrival, w.get(), [&](qint32 n) {
        ++depth;
        deepest = qMax(deepest, depth);
        if (!waited) {
            waited = true;
            peer.writeDatagram(QByteArray("second"), Loopback, local);
            waitFor([&] { return !got.isEmpty(); });
        }
        QByteArray d;
        w->GetData(d);
        QCOMPARE(d.size(), n);
        got << d;
        --depth;
    });
    peer.writeDatagram(QByteArray("first"), Loopback, local);
    QVERIFY(waitFor([&] { return got.size() >= 2; }));
    QCOMPARE(got, (QList<QByteArray>{"second", "first"}));
    QCOMPARE(deepest, 2);
}

void tst_Winsock::noArrivalAfterClose()
{
    QUdpSocket peer;
    quint16 local = 0;
    auto w = boundUdp(peer, local);
    QVERIFY(w);
    int arrivals = 0;
    QObject::connect(w.get(), &Winsock::DataArrival, w.get(), [&](qint32) {
        ++arrivals;
        w->Close();
    });
    for (const char *d : {"a", "b", "c"})
        peer.writeDatagram(QByteArray(d), Loopback, local);
    QVERIFY(waitFor([&] { return arrivals > 0; }));
    QTest::qWait(50);
    QCOMPARE(arrivals, 1);
    QCOMPARE(w->State(), qint16(Winsock::sckClosed));
}

QTEST_GUILESS_MAIN(tst_Winsock)
#include "tst_winsock.moc"
