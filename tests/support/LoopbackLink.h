#pragma once
// A main window linked to a peer on 127.0.0.1: the window as a TCP client of a listening
// peer, or as a UDP endpoint aimed at a peer socket.
#include "support/TestSupport.h"

#include "platform/IpAddressEdit.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "net/Winsock.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>

// The window as TCP client of `server`, which starts listening on 127.0.0.1: opens the link
// and waits until it is connected and `alsoReady()` holds. Returns the accepted peer socket
// (owned by the server, nothing read from it), or null when the link did not come up.
inline QTcpSocket *connectAsClient(frmMain &w, QTcpServer &server,
                                   const std::function<bool()> &alsoReady = [] { return true; })
{
    if (!server.listen(QHostAddress::LocalHost, 0))
        return nullptr;
    w.ui().ComboPort->setEditText(QString::number(server.serverPort()));
    w.ui().CmdOpenPort->click();
    if (!waitFor([&] {
            return w.ui().Winsock1->State() == Winsock::sckConnected && alsoReady() && server.hasPendingConnections();
        }))
        return nullptr;
    return server.nextPendingConnection();
}

// The window as TCP client of a peer on `server` that reads only when the test reads for
// it: its system receive buffer is small and its socket takes no more than `readBuffer`
// ahead of the test, so what it does not take backs up in the window. Returns the peer
// (owned by the server), or null when the link did not come up.
inline QTcpSocket *connectToSlowPeer(frmMain &w, QTcpServer &server, qint64 readBuffer = 4096)
{
    if (!server.listen(QHostAddress::LocalHost, 0) || !setReceiveBuffer(server.socketDescriptor(), 4096))
        return nullptr;
    w.ui().ComboPort->setEditText(QString::number(server.serverPort()));
    w.ui().CmdOpenPort->click();
    // Connected, and the connected look (the file menu item enabled) shown.
    if (!waitFor([&] { return w.ui().sending->isEnabled() && server.hasPendingConnections(); }))
        return nullptr;
    QTcpSocket *peer = server.nextPendingConnection();
    if (peer)
        peer->setReadBufferSize(readBuffer);
    return peer;
}

// The peer records everything that arrives.
class LoopbackLink {
public:
    enum Kind { Tcp, Udp };

    // Opens the window's endpoint to this peer and waits until the link is ready.
    bool open(frmMain &w, Kind kind)
    {
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        if (kind == Tcp) {
            if (!server.listen(QHostAddress::LocalHost, 0))
                return false;
            QObject::connect(&server, &QTcpServer::newConnection, [this] {
                while (QTcpSocket *s = server.nextPendingConnection()) {
                    peer = s;
                    QObject::connect(s, &QTcpSocket::readyRead, [this, s] { stream += s->readAll(); });
                }
            });
            w.ui().OptionTCPC->setChecked(true);
            w.ui().ComboPort->setEditText(QString::number(server.serverPort()));
        } else {
            if (!udp.bind(QHostAddress::LocalHost, 0))
                return false;
            QObject::connect(&udp, &QUdpSocket::readyRead, [this] {
                while (udp.hasPendingDatagrams()) {
                    QByteArray d(qMax<qint64>(0, udp.pendingDatagramSize()), '\0');
                    const qint64 n = udp.readDatagram(d.data(), d.size());
                    d.truncate(qMax<qint64>(0, n));
                    datagrams << d;
                    stream += d;
                }
            });
            QUdpSocket probe;
            probe.bind(QHostAddress::LocalHost, 0);
            const quint16 local = probe.localPort();
            probe.close();
            w.ui().OptionUDP->setChecked(true);
            w.ui().ComboPort->setEditText(QString::number(udp.localPort()));
            w.ui().ComboPortLocal->setEditText(QString::number(local));
        }
        w.ui().CmdOpenPort->click();
        return waitFor([&] { return w.connection().linkReady() && (kind == Udp || peer); });
    }

    // The peer goes away for good: it closes the connection and listens no more, so the
    // window's reconnect attempt is refused.
    void drop()
    {
        server.close();
        if (peer)
            peer->close();
    }

    QTcpServer server;
    QPointer<QTcpSocket> peer;
    QUdpSocket udp;
    QList<QByteArray> datagrams;   // UDP: one entry per datagram
    QByteArray stream;             // everything received, in order
};
