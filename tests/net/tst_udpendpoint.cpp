// The UDP endpoint with no component around it, against plain sockets on the loopback
// interface: where a datagram goes and what is refused before anything leaves, the largest
// datagram both ways, and a close that lets the port go before the endpoint itself goes.
#include "support/CoreSupport.h"

#include "codec/AppError.h"
#include "net/DatagramQueue.h"
#include "net/UdpEndpoint.h"
#include "net/WinsockErrors.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <optional>

namespace {

const QHostAddress Loopback(QHostAddress::LocalHost);
const QString LoopbackText = QStringLiteral("127.0.0.1");
constexpr int Largest = int(DatagramQueue::kMaxDatagram);

// The failure `call` throws, none when it throws nothing.
std::optional<Failure> thrown(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &e) {
        return Failure{e.Number, e.Description};
    }
    return std::nullopt;
}

// The next datagram `socket` receives, empty when none comes.
QNetworkDatagram nextDatagram(QUdpSocket &socket)
{
    if (!waitFor([&] { return socket.hasPendingDatagrams(); }))
        return {};
    return socket.receiveDatagram();
}

} // namespace

class tst_UdpEndpoint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void destinations_data();
    void destinations();
    void largestDatagramArrivesWhole();
    void closeLetsThePortGoAtOnce();
};

void tst_UdpEndpoint::destinations_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("toPortZero");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("refusal"); // a SocketFailure, -1: the datagram goes
    QTest::addColumn<QStringList>("refusalValues");

    const int goes = -1;
    QTest::newRow("dotted, blanks around") << QStringLiteral(" 127.0.0.1 ") << false << 5 << goes << QStringList();
    QTest::newRow("IPv4-mapped IPv6") << QStringLiteral("::ffff:127.0.0.1") << false << 5 << goes << QStringList();
    QTest::newRow("largest datagram") << LoopbackText << false << Largest << goes << QStringList();
    QTest::newRow("one byte over the largest")
        << LoopbackText << false << Largest + 1 << int(SocketFailure::DatagramTooLong)
        << QStringList{QString::number(Largest + 1), QString::number(Largest)};
    QTest::newRow("IPv6") << QStringLiteral(" ::1 ") << false << 5 << int(SocketFailure::RemoteHostIPv6)
                          << QStringList{QStringLiteral("::1")};
    QTest::newRow("port 0") << LoopbackText << true << 5 << int(SocketFailure::SendToPortZero) << QStringList();
}

// A datagram goes whole to the IPv4 address it names, from the endpoint's port; a refused
// one throws its failure and nothing of it leaves (the first datagram the peer gets is the
// one sent next). Neither is told as a failure of the socket.
void tst_UdpEndpoint::destinations()
{
    QFETCH(QString, host);
    QFETCH(bool, toPortZero);
    QFETCH(int, size);
    QFETCH(int, refusal);
    QFETCH(QStringList, refusalValues);
    QUdpSocket peer;
    QVERIFY(peer.bind(Loopback, 0));
    UdpEndpoint endpoint(0);
    QVERIFY(endpoint.localPort() != 0);
    QSignalSpy failed(&endpoint, &UdpEndpoint::failed);

    const QByteArray data = noise(size, quint32(size));
    qint64 sent = -1;
    const std::optional<Failure> f =
        thrown([&] { sent = endpoint.send(data, host, toPortZero ? 0 : peer.localPort()); });
    if (refusal < 0) {
        QVERIFY2(!f, f ? qPrintable(f->description) : "");
        QCOMPARE(sent, qint64(size));
    } else {
        QVERIFY(f);
        const Failure expected = failure(SocketFailure(refusal), refusalValues);
        QCOMPARE(f->number, expected.number);
        QCOMPARE(f->description, expected.description);
    }
    QCOMPARE(endpoint.send("next", LoopbackText, peer.localPort()), qint64(4));

    if (refusal < 0) {
        const QNetworkDatagram first = nextDatagram(peer);
        QCOMPARE(first.data(), data);
        QCOMPARE(first.senderAddress(), Loopback);
        QCOMPARE(first.senderPort(), int(endpoint.localPort()));
    }
    QCOMPARE(nextDatagram(peer).data(), QByteArray("next"));
    QCOMPARE(failed.count(), 0);
}

// The read-ahead takes a datagram of the largest size whole, with its sender.
void tst_UdpEndpoint::largestDatagramArrivesWhole()
{
    UdpEndpoint endpoint(0);
    QSignalSpy arrived(&endpoint, &UdpEndpoint::arrived);
    QUdpSocket peer;
    QVERIFY(peer.bind(Loopback, 0));
    const QByteArray data = noise(Largest, 7);
    QCOMPARE(peer.writeDatagram(data, Loopback, endpoint.localPort()), qint64(Largest));
    QVERIFY(arrived.wait(5000) || arrived.count() > 0);

    QList<UdpEndpoint::Datagram> got;
    endpoint.handOut([&](const UdpEndpoint::Datagram &d) {
        got << d;
        return true;
    });
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].data, data);
    QCOMPARE(got[0].sender, Loopback);
    QCOMPARE(got[0].port, peer.localPort());
    QVERIFY(!endpoint.hasArrivals());
    QCOMPARE(endpoint.dropped(), quint64(0));
}

// While bound the endpoint holds its port against any other endpoint; once closed the port
// is free at once, before the endpoint is deleted and before the event loop runs again, and
// the closed endpoint tells nothing more.
void tst_UdpEndpoint::closeLetsThePortGoAtOnce()
{
    UdpEndpoint first(0);
    const quint16 port = first.localPort();
    QVERIFY(port != 0);
    const std::optional<Failure> held = thrown([&] { UdpEndpoint second(port); });
    QVERIFY(held);
    QCOMPARE(held->number, socketFailureNumber(SocketFailure::PortInUse));
    QCOMPARE(held->description, socketFailureText(SocketFailure::PortInUse, {QString::number(port)}));

    QSignalSpy firstArrived(&first, &UdpEndpoint::arrived);
    QSignalSpy firstFailed(&first, &UdpEndpoint::failed);
    first.close();
    QCOMPARE(first.localPort(), quint16(0));

    std::unique_ptr<UdpEndpoint> second;
    const std::optional<Failure> rebound = thrown([&] { second = std::make_unique<UdpEndpoint>(port); });
    QVERIFY2(!rebound, rebound ? qPrintable(rebound->description) : "");
    QSignalSpy secondArrived(second.get(), &UdpEndpoint::arrived);
    QUdpSocket peer;
    QCOMPARE(peer.writeDatagram("after", Loopback, port), qint64(5));
    QVERIFY(secondArrived.wait(5000) || secondArrived.count() > 0);
    QList<QByteArray> got;
    second->handOut([&](const UdpEndpoint::Datagram &d) {
        got << d.data;
        return true;
    });
    QCOMPARE(got, QList<QByteArray>{"after"});
    QCOMPARE(firstArrived.count(), 0);
    QCOMPARE(firstFailed.count(), 0);
    QVERIFY(!first.hasArrivals());
}

QTEST_GUILESS_MAIN(tst_UdpEndpoint)
#include "tst_udpendpoint.moc"
