// The socket's events: connection made, a client asking the server, the peer closing
// the link, and socket failures.
#include "app/frmMain.h"

#include "app/IpAddressEdit.h"
#include "app/MsgBox.h"
#include "app/IntervalTimer.h"
#include "codec/AppError.h"
#include "net/Winsock.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

// The connected look shared by the client's connect and the server's accept.
static void ShowLinkUp(frmMain &w)
{
    w.repeatSend->setEnabled(true);
    w.ShowLamp(2);
    w.sending->setEnabled(true);
    w.Timer2->setEnabled(false);
}

void frmMain::Winsock1_Connect()
{
    GuardRoutine([&] {
        ShowLinkUp(*this);
        CmdOpenPort->setText(QStringLiteral("断开网络"));
        SetStatusText(QStringLiteral(" 已连接到") + Winsock1->RemoteHost() + QStringLiteral("：")
                      + QString::number(Winsock1->RemotePort()));
    });
}

void frmMain::Winsock1_ConnectionRequest(qint32 requestID)
{
    GuardRoutine([&] {
        if (Winsock1->State() == Winsock::sckClosed)
            return;
        // The listening socket itself takes over the connection, so nothing listens while
        // a client is served.
        Winsock1->Close();
        try {
            Winsock1->Accept(requestID);
        } catch (const AppError &) {
            // The client went away before it could be taken over: listen again, as after a
            // client's close, rather than show a listening look over a closed socket.
            OpenNetwork();
            return;
        }
        if (Winsock1->State() != Winsock::sckConnected)
            return;
        ShowLinkUp(*this);
        ipHost->setText(Winsock1->RemoteHostIP());
        ComboPort->setEditText(QString::number(Winsock1->RemotePort()));
        SetStatusText(QStringLiteral(" 远程客户") + Winsock1->RemoteHostIP() + QStringLiteral("：")
                      + QString::number(Winsock1->RemotePort()));
    });
}

void frmMain::Winsock1_Close()
{
    GuardRoutine([&] {
        CloseNetwork();
        OpenNetwork();
    });
}

void frmMain::Winsock1_Error(qint16 number, const QString &description)
{
    GuardRoutine([&] {
        CloseNetwork();
        const QString text = QStringLiteral("错误") + QString::number(number) + QStringLiteral(":") + description;
        SetStatusText(text);
        MsgBox(text);
    });
}
