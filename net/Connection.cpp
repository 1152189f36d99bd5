// Connection control: the defaults, the three modes, opening and closing the endpoint
// with the one toggle button, and the parameter-changed blink.
#include "app/frmMain.h"

#include "app/IpAddressEdit.h"
#include "app/MsgBox.h"
#include "app/IntervalTimer.h"
#include "codec/AppError.h"
#include "net/PortText.h"
#include "net/Winsock.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The numeric values index the rows table in Row(), so the order here and the order there must
// stay the same.
enum class Mode { TcpClient, TcpServer, Udp };

// Everything that differs between the modes as plain data: which fields accept input and which
// texts are shown. OpenNetwork, CloseNetwork and SelectMode read it instead of repeating the
// strings.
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
    // Static storage keeps the returned reference valid after the call. The index is unchecked:
    // Udp is 2 and picks the third row, so a new mode needs its own row at the matching position.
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

} // namespace

// The selected mode, read from the option buttons each time it is needed.
static Mode SelectedMode(const frmMain &w)
{
    if (w.OptionTCPC->isChecked())
        return Mode::TcpClient;
    if (w.OptionTCPS->isChecked())
        return Mode::TcpServer;
    // With neither TCP button checked the answer is UDP, so there is no "nothing selected" result
    // to handle.
    return Mode::Udp;
}

void frmMain::wireNet()
{
    connect(CmdOpenPort, &QPushButton::clicked, this, &frmMain::CmdOpenPort_Click);
    // A change of mode toggles two buttons, one off and one on. The test on the flag lets only the
    // newly checked one run its handler, so the old mode's fields are not applied over the new
    // ones.
    connect(OptionTCPC, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionTCPC_Click(); });
    connect(OptionTCPS, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionTCPS_Click(); });
    connect(OptionUDP, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionUDP_Click(); });
    connect(ComboPort, &QComboBox::activated, this, &frmMain::ComboPort_Click);
    connect(Timer2, &IntervalTimer::Timer, this, &frmMain::Timer2_Timer);
    connect(Winsock1, &Winsock::Connected, this, &frmMain::Winsock1_Connect);
    connect(Winsock1, &Winsock::ConnectionRequest, this, &frmMain::Winsock1_ConnectionRequest);
    connect(Winsock1, &Winsock::Closed, this, &frmMain::Winsock1_Close);
    connect(Winsock1, &Winsock::Error, this, &frmMain::Winsock1_Error);
}

// The enabled fields match the TcpClient row of the table: host and remote port open for input,
// local port locked.
void frmMain::InitPara()
{
    ipHost->setText(QStringLiteral("192.168.1.24"));
    ipHost->setEnabled(true);
    ComboPort->setEnabled(true);
    ComboPortLocal->setEnabled(false);
}

void frmMain::CmdOpenPort_Click() { OpenNetwork(); }

// Mode selection: the parameter fields and the closed caption of the mode, then the
// socket's protocol when it differs. The state of the socket is not looked at.
static void SelectMode(frmMain &w, Mode m)
{
    const ModeRow &r = Row(m);
    w.ipHost->setEnabled(r.hostEnabled);
    w.ComboPort->setEnabled(r.portEnabled);
    w.ComboPortLocal->setEnabled(r.localPortEnabled);
    w.CmdOpenPort->setText(Text(r.closedCaption));
    // The fields and caption are set before the socket is touched, so they already fit the mode if
    // changing the protocol throws.
    ResumeNext([&] {
        if (w.Winsock1->Protocol() != r.protocol)
            w.Winsock1->setProtocol(r.protocol);
    });
}

void frmMain::OptionTCPC_Click() { SelectMode(*this, Mode::TcpClient); }
void frmMain::OptionTCPS_Click() { SelectMode(*this, Mode::TcpServer); }
void frmMain::OptionUDP_Click() { SelectMode(*this, Mode::Udp); }

// One click handler for both directions: the socket's state, not the button's caption, decides
// whether this closes or opens.
void frmMain::OpenNetwork()
{
    GuardRoutine(
        [&] {
            const Mode m = SelectedMode(*this);
            const qint16 state = Winsock1->State();
            // Any state but closed and closing takes the close path, so a click on a socket that
            // is neither closed nor connected closes it rather than opening it again.
            const bool active = state != Winsock::sckClosed && state != Winsock::sckClosing;
            if (active) {
                // Close path, the same for all modes but for the texts.
                Winsock1->Close();
                ShowLamp(1);
                SetStatusText(Text(Row(m).closeText));
                Timer2->setEnabled(false);
                repeatSend->setEnabled(false);
                sending->setEnabled(false);
                CmdOpenPort->setText(Text(Row(m).closedCaption));
                OptionTCPS->setEnabled(true);
                OptionTCPC->setEnabled(true);
                OptionUDP->setEnabled(true);
                if (m == Mode::Udp)
                    UdpOpen = false;
                return;
            }
            switch (m) {
            case Mode::TcpClient:
                // A socket in the closing state also gets here, so it is closed before its
                // addresses are set.
                Winsock1->Close();
                Winsock1->setRemoteHost(ipHost->Text());
                // Text that is no whole number, or is beyond 32 bits, throws here. Connect is then
                // never reached, and the caption and mode buttons stay as they were.
                Winsock1->setRemotePort(PortTextToLong(ComboPort->currentText()));
                // Port 0 leaves the choice of a free local port to the system, instead of one used
                // earlier for listening or UDP.
                Winsock1->setLocalPort(0);
                Winsock1->Connect();
                SetStatusText(QStringLiteral("正在连接到 ") + Winsock1->RemoteHost() + QStringLiteral("：")
                              + QString::number(Winsock1->RemotePort()));
                CmdOpenPort->setText(Text(Row(m).openCaption));
                // Locking the other two modes keeps SelectedMode returning the mode that was
                // opened, which the close path relies on for its texts and caption.
                OptionTCPS->setEnabled(false);
                OptionUDP->setEnabled(false);
                break;
            case Mode::TcpServer:
                Winsock1->Close();
                Winsock1->setRemoteHost(ipHost->Text());
                Winsock1->Bind(ComboPortLocal->currentText());
                Winsock1->Listen();
                // Read after Bind, so the text shows the socket's own port rather than what was
                // typed.
                SetStatusText(QStringLiteral("正在监听 ") + Winsock1->LocalIP() + QStringLiteral("：")
                              + QString::number(Winsock1->LocalPort()));
                CmdOpenPort->setText(Text(Row(m).openCaption));
                OptionTCPC->setEnabled(false);
                OptionUDP->setEnabled(false);
                break;
            case Mode::Udp:
                Winsock1->Close();
                Winsock1->setRemoteHost(ipHost->Text());
                Winsock1->setRemotePort(PortTextToLong(ComboPort->currentText()));
                Winsock1->Bind(ComboPortLocal->currentText());
                SetStatusText(QStringLiteral("UDP通信 ") + Winsock1->RemoteHost() + QStringLiteral("：")
                              + QString::number(Winsock1->RemotePort()));
                CmdOpenPort->setText(Text(Row(m).openCaption));
                OptionTCPS->setEnabled(false);
                OptionTCPC->setEnabled(false);
                // UDP has no handshake to wait for, so the lamp and the send controls are switched
                // on at once; the TCP branches leave them alone.
                UdpOpen = true;
                repeatSend->setEnabled(true);
                ShowLamp(2);
                sending->setEnabled(true);
                Timer2->setEnabled(false);
                break;
            }
        },
        [&](int, const QString &) {
            // The failure report names the mode selected now.
            const ModeRow &r = Row(SelectedMode(*this));
            SetStatusText(Text(r.failText));
            MsgBox(Text(r.failMessage));
        });
}

void frmMain::CloseNetwork()
{
    // A link that is still up is left untouched, so calling this while connected has no effect.
    if (Winsock1->State() == Winsock::sckConnected)
        return;
    const Mode m = SelectedMode(*this);
    SetStatusText(Text(Row(m).lostText));
    CmdOpenPort->setText(Text(Row(m).closedCaption));
    ShowLamp(1);
    Timer2->setEnabled(false);
    repeatSend->setEnabled(false);
    sending->setEnabled(false);
    OptionTCPS->setEnabled(true);
    OptionTCPC->setEnabled(true);
    OptionUDP->setEnabled(true);
    Winsock1->Close();
}

void frmMain::ComboPort_Click()
{
    // The open connection keeps running with its old port; only the reminder starts, and
    // OpenNetwork or CloseNetwork stops it.
    if (Winsock1->State() == Winsock::sckConnected) {
        SetStatusText(QStringLiteral("参数已改变，请重新连接网络"));
        Timer2->setEnabled(true);
    }
}

void frmMain::Timer2_Timer()
{
    // Two ticks make one blink: the first shows lamp 1 with an empty status, the second lamp 2
    // with the reminder. BlinkOn carries the phase between ticks.
    if (!BlinkOn) {
        BlinkOn = true;
        ShowLamp(1);
        SetStatusText(QString());
    } else {
        BlinkOn = false;
        ShowLamp(2);
        SetStatusText(QStringLiteral("参数已改变，请重新建立网络连接！"));
    }
}
