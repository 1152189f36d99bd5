#pragma once
// A main window connected as TCP client to a loopback sink, for the benchmarks that drive
// the window's own send paths.
#include "platform/IpAddressEdit.h"
#include "app/frmMain.h"
#include "net/Winsock.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

// A main window connected as TCP client to a loopback sink that counts what arrives.
struct Link {
    frmMain w;
    QTcpServer server;
    QTcpSocket *sink = nullptr;
    qint64 received = 0;

    bool open()
    {
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        w.ui().ComboPort->setEditText(QString::number(server.serverPort()));
        w.ui().CmdOpenPort->click();
        QDeadlineTimer deadline(5000);
        while (!(w.ui().Winsock1->State() == Winsock::sckConnected && w.ui().sending->isEnabled()
                 && server.hasPendingConnections())) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        sink = server.nextPendingConnection();
        sink->setReadBufferSize(0);
        QObject::connect(sink, &QTcpSocket::readyRead, sink, [this] { received += sink->readAll().size(); });
        return true;
    }

    // Runs the event loop until `bytes` have arrived or the time is up.
    bool drainUntil(qint64 bytes, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (received < bytes) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};
