// The socket's events: connection made, a client asking the server, the peer closing
// the link, and socket failures.
#include "transfer/Connection.h"

#include "platform/IpAddressEdit.h"
#include "platform/MsgBox.h"
#include "platform/IntervalTimer.h"
#include "codec/AppError.h"
#include "net/Winsock.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

// The connected look shared by the client's connect and the server's accept.
void Connection::showLinkUp()
{
    m_ui.repeatSend->setEnabled(true);
    showLamp(2);
    m_ui.sending->setEnabled(true);
    m_ui.Timer2->setEnabled(false);
}

void Connection::Winsock1_Connect()
{
    guardRoutine([&] {
        showLinkUp();
        m_ui.CmdOpenPort->setText(QStringLiteral("断开网络"));
        setStatusText(QStringLiteral(" 已连接到") + m_ui.Winsock1->RemoteHost() + QStringLiteral("：")
                      + QString::number(m_ui.Winsock1->RemotePort()));
    });
}

void Connection::Winsock1_ConnectionRequest(qint32 requestID)
{
    guardRoutine([&] {
        if (m_ui.Winsock1->State() == Winsock::sckClosed)
            return;
        // The listening socket itself takes over the connection, so nothing listens while
        // a client is served.
        m_ui.Winsock1->Close();
        try {
            m_ui.Winsock1->Accept(requestID);
        } catch (const AppError &) {
            // The client went away before it could be taken over: listen again, as after a
            // client's close, rather than show a listening look over a closed socket.
            OpenNetwork();
            return;
        }
        if (m_ui.Winsock1->State() != Winsock::sckConnected)
            return;
        m_clientServed = true;
        showLinkUp();
        m_ui.ipHost->setText(m_ui.Winsock1->RemoteHostIP());
        m_ui.ComboPort->setEditText(QString::number(m_ui.Winsock1->RemotePort()));
        setStatusText(QStringLiteral(" 远程客户") + m_ui.Winsock1->RemoteHostIP() + QStringLiteral("：")
                      + QString::number(m_ui.Winsock1->RemotePort()));
    });
}

void Connection::Winsock1_Close()
{
    guardRoutine([&] {
        CloseNetwork();
        reopenAfterClose();
    });
}

void Connection::Winsock1_Error(qint16 number, const QString &description)
{
    guardRoutine([&] {
        // A served client's failure (its reset, most often) ends that client's link only:
        // once it is told, the server listens again as after the client's orderly close. A
        // failure of the listening socket ends in the closed look.
        const bool clientLost = m_clientServed && m_ui.Winsock1->State() != Winsock::sckConnected;
        CloseNetwork();
        const QString text = QStringLiteral("错误") + QString::number(number) + QStringLiteral(":") + description;
        setStatusText(text);
        msgBox(text);
        if (clientLost && m_ui.Winsock1->State() == Winsock::sckClosed)
            OpenNetwork();
    });
}
