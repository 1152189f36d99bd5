// Connection control: the defaults, the three modes, opening and closing the endpoint
// with the one toggle button, and the parameter-changed blink; then the socket's events:
// connection made, a client asking the server, the peer closing the link, and socket
// failures.
#include "transfer/Connection.h"

#include "codec/AppError.h"
#include "codec/PortText.h"
#include "net/Winsock.h"
#include "platform/IntervalTimer.h"
#include "platform/IpAddressEdit.h"
#include "platform/Lamps.h"
#include "platform/MsgBox.h"
#include "platform/StatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

using Mode = Connection::Mode;

struct ModeRow {
    qint32 protocol;
    bool hostEnabled, portEnabled, localPortEnabled;
    const char16_t *closedCaption;
    const char16_t *openCaption;
    const char16_t *closeText;     // panel 1 after the close path
    const char16_t *lostText;      // panel 1 after CloseNetwork
    const char16_t *failText;      // panel 1 of the failure report
    const char16_t *failMessage;   // message box of the failure report
};

const ModeRow &Row(Mode m)
{
    static const ModeRow rows[] = {
        {Winsock::sckTCPProtocol, true, true, false, u"连接网络", u"断开网络", u" 网络已断开  ",
         u"网络已断开 请重新连接", u" 网络连接失败！  ", u"请检查网络是否通畅，参数是否设置正确"},
        {Winsock::sckTCPProtocol, false, false, true, u"开始监听", u"停止监听", u" 网络已断开  ",
         u"客户端已断开 请重新监听", u" 监听失败！  ", u"请检查网络是否故障，参数是否设置正确"},
        {Winsock::sckUDPProtocol, true, true, true, u"开启UDP", u"关闭UDP", u" UDP通信停止  ",
         u"UDP已停止 请重新开启", u" UDP开启失败！  ", u"请检查网络是否故障，参数是否设置正确"},
    };
    return rows[int(m)];
}

QString Text(const char16_t *s) { return QString::fromUtf16(s); }

// A TCP client's reconnect after the peer closed comes no sooner than this after its last
// attempt.
constexpr qint64 kAttemptGapMs = 1000;

} // namespace

Connection::Connection(const Controls &controls, QObject *parent) : QObject(parent), m_ui(controls)
{
    connect(m_ui.CmdOpenPort, &QPushButton::clicked, this, &Connection::CmdOpenPort_Click);
    connect(m_ui.OptionTCPC, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionTCPC_Click(); });
    connect(m_ui.OptionTCPS, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionTCPS_Click(); });
    connect(m_ui.OptionUDP, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionUDP_Click(); });
    connect(m_ui.ComboPort, &QComboBox::activated, this, &Connection::ComboPort_Click);
    connect(m_ui.Timer2, &IntervalTimer::Timer, this, &Connection::Timer2_Timer);
    connect(m_ui.Winsock1, &Winsock::Connected, this, &Connection::Winsock1_Connect);
    connect(m_ui.Winsock1, &Winsock::ConnectionRequest, this, &Connection::Winsock1_ConnectionRequest);
    connect(m_ui.Winsock1, &Winsock::Closed, this, &Connection::Winsock1_Close);
    connect(m_ui.Winsock1, &Winsock::Error, this, &Connection::Winsock1_Error);
    m_reconnect = new QTimer(this);
    m_reconnect->setSingleShot(true);
    // Never early: the wait is what keeps the attempts apart.
    m_reconnect->setTimerType(Qt::PreciseTimer);
    connect(m_reconnect, &QTimer::timeout, this, &Connection::connectAfterWait);
}

// The selected mode, read from the option buttons each time it is needed.
Connection::Mode Connection::selectedMode() const
{
    if (m_ui.OptionTCPC->isChecked())
        return Mode::TcpClient;
    if (m_ui.OptionTCPS->isChecked())
        return Mode::TcpServer;
    return Mode::Udp;
}

bool Connection::linkReady() const
{
    return m_ui.Winsock1->State() == Winsock::sckConnected
           || (m_ui.Winsock1->Protocol() == Winsock::sckUDPProtocol && m_udpOpen);
}

void Connection::showLamp(int image)
{
    QLabel *lamp = m_ui.PicState;
    lamp->setPixmap(lampImage(image, lamp->devicePixelRatioF()));
    lamp->resize(16, 16);
    // Screen readers hear the lamp's state as it changes.
    lamp->setAccessibleName(image == 2 ? QStringLiteral("状态：活动") : QStringLiteral("状态：空闲"));
    m_lamp = image;
}

void Connection::redrawLamp()
{
    if (m_lamp != 0 && !qFuzzyCompare(m_ui.PicState->pixmap().devicePixelRatio(), m_ui.PicState->devicePixelRatioF()))
        resumeNext([&] { showLamp(m_lamp); });
}

void Connection::setStatusText(const QString &text) { m_ui.StatusBar1->setPanelText(1, text); }

void Connection::InitPara()
{
    m_ui.ipHost->setText(DefaultRemoteHost);
    m_ui.ipHost->setEnabled(true);
    m_ui.ComboPort->setEnabled(true);
    m_ui.ComboPortLocal->setEnabled(false);
}

void Connection::CmdOpenPort_Click() { OpenNetwork(); }

// Mode selection: the parameter fields and the closed caption of the mode, then the
// socket's protocol when it differs. The state of the socket is not looked at.
void Connection::selectMode(Mode m)
{
    const ModeRow &r = Row(m);
    m_ui.ipHost->setEnabled(r.hostEnabled);
    m_ui.ComboPort->setEnabled(r.portEnabled);
    m_ui.ComboPortLocal->setEnabled(r.localPortEnabled);
    m_ui.CmdOpenPort->setText(Text(r.closedCaption));
    resumeNext([&] {
        if (m_ui.Winsock1->Protocol() != r.protocol)
            m_ui.Winsock1->setProtocol(r.protocol);
    });
}

void Connection::OptionTCPC_Click() { selectMode(Mode::TcpClient); }
void Connection::OptionTCPS_Click() { selectMode(Mode::TcpServer); }
void Connection::OptionUDP_Click() { selectMode(Mode::Udp); }

bool Connection::reconnectWaiting() const { return m_reconnect->isActive(); }

void Connection::cancelReconnect() { m_reconnect->stop(); }

void Connection::OpenNetwork() { openNetworkAfter(0); }

void Connection::openNetworkAfter(int waitMs)
{
    guardRoutine(
        [&] {
            const Mode m = selectedMode();
            const qint16 state = m_ui.Winsock1->State();
            // Active as well: a reconnect that waits (an attempt under way, which the button
            // drops), and a link the peer has closed while it still sends what it had taken
            // (the window shows it connected until Closed comes).
            const bool active = (state != Winsock::sckClosed && state != Winsock::sckClosing) || m_reconnect->isActive()
                                || m_ui.Winsock1->peerCloseWaiting();
            m_clientServed = false;
            if (active) {
                // Close path, the same for all modes but for the texts.
                m_reconnect->stop();
                m_ui.Winsock1->Close();
                showClosedLook(Text(Row(m).closeText));
                if (m == Mode::Udp)
                    m_udpOpen = false;
                return;
            }
            switch (m) {
            case Mode::TcpClient:
                m_ui.Winsock1->Close();
                m_ui.Winsock1->setRemoteHost(m_ui.ipHost->Text());
                m_ui.Winsock1->setRemotePort(portTextToLong(m_ui.ComboPort->currentText()));
                m_ui.Winsock1->setLocalPort(0);
                if (waitMs > 0)
                    m_reconnect->start(waitMs);
                else
                    startAttempt();
                setStatusText(QStringLiteral("正在连接到 ") + m_ui.Winsock1->RemoteHost() + QStringLiteral("：")
                              + QString::number(m_ui.Winsock1->RemotePort()));
                m_ui.CmdOpenPort->setText(Text(Row(m).openCaption));
                m_ui.OptionTCPS->setEnabled(false);
                m_ui.OptionUDP->setEnabled(false);
                break;
            case Mode::TcpServer:
                m_ui.Winsock1->Close();
                m_ui.Winsock1->setRemoteHost(m_ui.ipHost->Text());
                m_ui.Winsock1->Bind(m_ui.ComboPortLocal->currentText());
                m_ui.Winsock1->Listen();
                setStatusText(QStringLiteral("正在监听 ") + m_ui.Winsock1->LocalIP() + QStringLiteral("：")
                              + QString::number(m_ui.Winsock1->LocalPort()));
                m_ui.CmdOpenPort->setText(Text(Row(m).openCaption));
                m_ui.OptionTCPC->setEnabled(false);
                m_ui.OptionUDP->setEnabled(false);
                break;
            case Mode::Udp:
                m_ui.Winsock1->Close();
                m_ui.Winsock1->setRemoteHost(m_ui.ipHost->Text());
                m_ui.Winsock1->setRemotePort(portTextToLong(m_ui.ComboPort->currentText()));
                m_ui.Winsock1->Bind(m_ui.ComboPortLocal->currentText());
                setStatusText(QStringLiteral("UDP通信 ") + m_ui.Winsock1->RemoteHost() + QStringLiteral("：")
                              + QString::number(m_ui.Winsock1->RemotePort()));
                m_ui.CmdOpenPort->setText(Text(Row(m).openCaption));
                m_ui.OptionTCPS->setEnabled(false);
                m_ui.OptionTCPC->setEnabled(false);
                m_udpOpen = true;
                m_ui.repeatSend->setEnabled(true);
                showLamp(2);
                m_ui.sending->setEnabled(true);
                m_ui.Timer2->setEnabled(false);
                break;
            }
        },
        [&](int, const QString &) { reportOpenFailure(); });
}

// The failure report names the mode selected now.
void Connection::reportOpenFailure()
{
    const ModeRow &r = Row(selectedMode());
    setStatusText(Text(r.failText));
    msgBox(Text(r.failMessage));
}

void Connection::startAttempt()
{
    m_lastAttempt.start();
    m_ui.Winsock1->Connect();
}

// The wait is over: the attempt the open path set up goes out now. Should the socket refuse
// it, the window goes back to the closed look with the failure report, as when the open
// path itself fails.
void Connection::connectAfterWait()
{
    guardRoutine([&] { startAttempt(); },
                 [&](int, const QString &) {
                     CloseNetwork();
                     reportOpenFailure();
                 });
}

// After the peer closed the link the endpoint opens again at once, but a TCP client's next
// attempt comes no sooner than a second after its last one: a peer that takes each
// connection and closes it at once is not flooded with new ones. A link that lasted longer
// than that reconnects at once, since its attempt lies further back. Meanwhile the window
// shows the connecting look, and the button drops the attempt.
void Connection::reopenAfterClose()
{
    qint64 waitMs = 0;
    if (selectedMode() == Mode::TcpClient && m_lastAttempt.isValid())
        waitMs = qMax<qint64>(0, kAttemptGapMs - m_lastAttempt.elapsed());
    openNetworkAfter(int(waitMs));
}

void Connection::CloseNetwork()
{
    if (m_ui.Winsock1->State() == Winsock::sckConnected)
        return;
    showClosedLook(Text(Row(selectedMode()).lostText));
    m_reconnect->stop();
    m_clientServed = false;
    m_ui.Winsock1->Close();
}

// The closed look of the selected mode, with `text` in panel 1: the idle lamp, the blink
// and both send menus off, the mode's closed caption, and all three modes to choose from.
void Connection::showClosedLook(const QString &text)
{
    setStatusText(text);
    m_ui.CmdOpenPort->setText(Text(Row(selectedMode()).closedCaption));
    showLamp(1);
    m_ui.Timer2->setEnabled(false);
    m_ui.repeatSend->setEnabled(false);
    m_ui.sending->setEnabled(false);
    m_ui.OptionTCPS->setEnabled(true);
    m_ui.OptionTCPC->setEnabled(true);
    m_ui.OptionUDP->setEnabled(true);
}

void Connection::ComboPort_Click()
{
    if (m_ui.Winsock1->State() == Winsock::sckConnected) {
        setStatusText(QStringLiteral("参数已改变，请重新连接网络"));
        m_ui.Timer2->setEnabled(true);
    }
}

void Connection::Timer2_Timer()
{
    if (!m_blinkOn) {
        m_blinkOn = true;
        showLamp(1);
        setStatusText(QString());
    } else {
        m_blinkOn = false;
        showLamp(2);
        setStatusText(QStringLiteral("参数已改变，请重新建立网络连接！"));
    }
}

// --- The socket's events ---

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
