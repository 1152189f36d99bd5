// The main window: its controls at their design places, menus, components, the
// subsystems, start-up, leaving the program and the dialog menus.
#include "app/frmMain.h"

#include "platform/Controls.h"
#include "platform/DesignLook.h"
#include "platform/IpAddressEdit.h"
#include "platform/Lamps.h"
#include "platform/MsgBox.h"
#include "platform/StatusBar.h"
#include "transfer/StatusCounters.h"
#include "platform/Twips.h"
#include "platform/IntervalTimer.h"
#include "codec/AppError.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmCycFile.h"
#include "dialogs/frmSendStr.h"
#include "net/Winsock.h"
#include "transfer/AutomaticSend.h"
#include "transfer/Connection.h"
#include "transfer/EncodingMenu.h"
#include "transfer/FileSend.h"
#include "transfer/ManualSend.h"
#include "transfer/ReceiveDisplay.h"
#include "app/WindowLink.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Used for the client area, the window palette and Frame4 alike, so the data area's panel blends
// into the background.
const QColor ColWindow(0xC0, 0xC0, 0xFF);
const QColor ColPink(0xFF, 0xC0, 0xFF);
const QColor ColLightGreen(0xC0, 0xFF, 0xC0);
const QColor ColLightYellow(0xFF, 0xFF, 0xC0);
const QColor ColRed(0xFF, 0x00, 0x00);
const QColor ColBlue(0x00, 0x00, 0xFF);
const QColor ColDarkBlue(0x00, 0x00, 0xC0);
const QColor ColDecorative(0x80, 0x80, 0xFF);

// Offered by ComboPort; buildUi preselects 1234, the last entry.
const QStringList RemotePorts{
    QStringLiteral("1020"), QStringLiteral("1021"), QStringLiteral("1022"), QStringLiteral("1023"),
    QStringLiteral("1024"), QStringLiteral("1025"), QStringLiteral("1026"), QStringLiteral("1027"),
    QStringLiteral("1028"), QStringLiteral("1029"), QStringLiteral("1030"), QStringLiteral("1234")};

const QStringList LocalPorts{
    QStringLiteral("1000"), QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
    QStringLiteral("1004"), QStringLiteral("1005"), QStringLiteral("1020"), QStringLiteral("1021"),
    QStringLiteral("1022"), QStringLiteral("1023"), QStringLiteral("1024"), QStringLiteral("1025"),
    QStringLiteral("1026"), QStringLiteral("1027"), QStringLiteral("1028"), QStringLiteral("1029"),
    QStringLiteral("1030"), QStringLiteral("1234")};

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAccessibleDescription(objectName());
    setWindowTitle(AppTitle);
    setWindowIcon(appIcon());
    buildUi();
    buildMenus();
    // The design client area (status bar included) below the menu bar.
    resize(Tw(8775), Tw(5985) + menuBar()->sizeHint().height());

    m_ui.Timer1 = new IntervalTimer(this);
    m_ui.Timer1->setObjectName(QStringLiteral("Timer1"));
    m_ui.Timer1->setInterval(100);
    m_ui.Timer2 = new IntervalTimer(this);
    m_ui.Timer2->setObjectName(QStringLiteral("Timer2"));
    m_ui.Timer2->setInterval(1000);
    m_ui.Timer3 = new IntervalTimer(this);
    m_ui.Timer3->setObjectName(QStringLiteral("Timer3"));

    m_ui.Winsock1 = new Winsock(this);
    m_ui.Winsock1->setObjectName(QStringLiteral("Winsock1"));
    m_ui.CommonDialog1.DialogTitle = QStringLiteral("请选择文件");

    // The subsystems, each given the controls it handles, reads or writes.
    const Ui &u = m_ui;
    m_counters = new StatusCounters(u.StatusBar1, u.Timer1, this);
    // Whichever path counted them, bytes a link took and could not hand to the system come
    // back off the sent total (before any message about the cut is shown), as far as they
    // were counted since the last reset; the socket's send numbers tell which were.
    m_counters->followSendNumbers([winsock = u.Winsock1] { return winsock->lastSendId(); });
    connect(u.Winsock1, &Winsock::sendCut, m_counters, &StatusCounters::takeBackSent);

    wireApp();
    m_connection = new Connection({.OptionTCPC = u.OptionTCPC, .OptionTCPS = u.OptionTCPS, .OptionUDP = u.OptionUDP,
                                   .ipHost = u.ipHost, .ComboPort = u.ComboPort, .ComboPortLocal = u.ComboPortLocal,
                                   .CmdOpenPort = u.CmdOpenPort, .PicState = u.PicState, .sending = u.sending,
                                   .repeatSend = u.repeatSend, .Timer2 = u.Timer2, .StatusBar1 = u.StatusBar1,
                                   .Winsock1 = u.Winsock1},
                                  this);
    m_encoding = new EncodingMenu({.GBCode = u.GBCode, .Unicode = u.Unicode}, this);
    m_manualSend = new ManualSend({.CmdSend = u.CmdSend, .CheckSend = u.CheckSend, .TxtSend = u.TxtSend,
                                   .ipHost = u.ipHost, .Winsock1 = u.Winsock1},
                                  *m_encoding, *m_connection, *m_counters, this);
    m_receive = new ReceiveDisplay({.TxtRecv = u.TxtRecv, .CheckRecv = u.CheckRecv, .CmdClearR = u.CmdClearR,
                                    .ipHost = u.ipHost, .ComboPort = u.ComboPort, .Winsock1 = u.Winsock1},
                                   *m_encoding, *m_counters, this);
    m_autoSend = new AutomaticSend({.Check1 = u.Check1, .CheckInterval = u.CheckInterval, .TxtInterval = u.TxtInterval,
                                    .TxtSend = u.TxtSend, .CmdSend = u.CmdSend, .CmdClearS = u.CmdClearS,
                                    .Timer3 = u.Timer3},
                                   *m_connection, *m_encoding, *m_manualSend, *m_counters, this);
    m_fileSend = new FileSend({.sending = u.sending, .CommonDialog1 = &m_ui.CommonDialog1, .Winsock1 = u.Winsock1,
                               .owner = this},
                              *m_counters, this);
    m_repeatLink = std::make_unique<WindowLink>(*m_connection, *m_manualSend, *u.Winsock1, *m_counters);

    Form_Load();
}

// Closes the endpoint while the window's members still exist; the socket object itself is a child
// and is deleted later by the base classes. After a normal close this is a second Close(), since
// closeEvent() has already called it.
frmMain::~frmMain()
{
    if (m_ui.Winsock1)
        m_ui.Winsock1->Close();
}

void frmMain::buildUi()
{
    setFont(designFont());
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    applyLook(central, ColWindow);
    setCentralWidget(central);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColWindow);
    setPalette(pal);

    // Left-hand column: connection panel.
    m_ui.Frame1 = decorativeFrame(central, "Frame1", ColPink, ColDecorative);
    m_ui.Frame1->setAccessibleName(QStringLiteral("网络连接")); // the decorative caption says nothing
    place(m_ui.Frame1, 120, 120, 2055, 3375);

    m_ui.FrameMode = named(new QGroupBox(QStringLiteral("通讯模式"), m_ui.Frame1), "FrameMode");
    m_ui.FrameMode->setAccessibleName(m_ui.FrameMode->title());
    applyLook(m_ui.FrameMode, ColPink);
    place(m_ui.FrameMode, 120, 240, 1815, 975);
    m_ui.OptionTCPC = named(new QRadioButton(QStringLiteral("TCP Client"), m_ui.FrameMode), "OptionTCPC");
    m_ui.OptionTCPS = named(new QRadioButton(QStringLiteral("TCP Server"), m_ui.FrameMode), "OptionTCPS");
    m_ui.OptionUDP = named(new QRadioButton(QStringLiteral("UDP"), m_ui.FrameMode), "OptionUDP");
    for (QRadioButton *o : {m_ui.OptionTCPC, m_ui.OptionTCPS, m_ui.OptionUDP})
        applyLook(o, ColPink);
    makeOneTabStop({m_ui.OptionTCPC, m_ui.OptionTCPS, m_ui.OptionUDP}, this);
    place(m_ui.OptionTCPC, 240, 240, 1335, 200);
    place(m_ui.OptionTCPS, 240, 480, 1335, 200);
    place(m_ui.OptionUDP, 240, 720, 1335, 200);
    m_ui.OptionTCPC->setChecked(true);

    m_ui.Frame6 = named(new QGroupBox(QStringLiteral("设置"), m_ui.Frame1), "Frame6");
    m_ui.Frame6->setAccessibleName(m_ui.Frame6->title());
    applyLook(m_ui.Frame6, ColPink);
    place(m_ui.Frame6, 120, 1320, 1815, 1575);
    m_ui.Label1 = fieldLabel(m_ui.Frame6, "Label1", QStringLiteral("远程主机"));
    place(m_ui.Label1, 100, 240, 1215, 255);
    m_ui.ipHost = named(new IpAddressEdit(m_ui.Frame6), "ipHost");
    applyLook(m_ui.ipHost);
    m_ui.ipHost->setText(Connection::DefaultRemoteHost);
    m_ui.ipHost->setAccessibleName(m_ui.Label1->text());
    place(m_ui.ipHost, 100, 480, 1620, 300);
    m_ui.Label2 = fieldLabel(m_ui.Frame6, "Label2", QStringLiteral("远程端口"));
    place(m_ui.Label2, 100, 900, 735, 255);
    m_ui.ComboPort = portCombo(m_ui.Frame6, "ComboPort", RemotePorts, QStringLiteral("1234"));
    m_ui.ComboPort->setAccessibleName(m_ui.Label2->text());
    m_ui.Label2->setBuddy(m_ui.ComboPort);
    place(m_ui.ComboPort, 900, 840, 840, 315);
    m_ui.Label3 = fieldLabel(m_ui.Frame6, "Label3", QStringLiteral("本地端口"), ColPink);
    place(m_ui.Label3, 100, 1230, 735, 255);
    m_ui.ComboPortLocal = portCombo(m_ui.Frame6, "ComboPortLocal", LocalPorts, QStringLiteral("1000"));
    m_ui.ComboPortLocal->setAccessibleName(m_ui.Label3->text());
    m_ui.Label3->setBuddy(m_ui.ComboPortLocal);
    place(m_ui.ComboPortLocal, 900, 1200, 840, 315);

    m_ui.PicState = named(new QLabel(m_ui.Frame1), "PicState");
    applyLook(m_ui.PicState, ColPink);
    m_ui.PicState->setFocusPolicy(Qt::StrongFocus);
    m_ui.PicState->setAccessibleName(QStringLiteral("状态"));
    place(m_ui.PicState, 360, 2993, 255, 255);
    m_ui.CmdOpenPort = button(m_ui.Frame1, "CmdOpenPort", QStringLiteral("连接网络"));
    place(m_ui.CmdOpenPort, 840, 2940, 975, 360);

    m_ui.Frame3 = plainFrame(central, "Frame3", ColPink, true);
    place(m_ui.Frame3, 120, 3440, 2055, 495);
    m_ui.CmdClearR = button(m_ui.Frame3, "CmdClearR", QStringLiteral("清空接收区"));
    place(m_ui.CmdClearR, 360, 180, 1335, 240);

    // Left-hand send panel.
    m_ui.FrameSend = plainFrame(central, "FrameSend", ColPink, false);
    place(m_ui.FrameSend, 120, 4000, 2055, 1660);
    m_ui.Frame2 = decorativeFrame(m_ui.FrameSend, "Frame2", ColPink, ColDecorative);
    m_ui.Frame2->setAccessibleName(QStringLiteral("发送"));
    place(m_ui.Frame2, 0, 0, 2055, 765);
    m_ui.Check1 = checkBox(m_ui.Frame2, "Check1", QStringLiteral("实时发送"), ColPink);
    place(m_ui.Check1, 200, 240, 735, 375);
    m_ui.CmdSend = button(m_ui.Frame2, "CmdSend", QStringLiteral("手动发送"));
    place(m_ui.CmdSend, 900, 240, 975, 360);
    m_ui.Frame7 = plainFrame(m_ui.FrameSend, "Frame7", ColPink, true);
    place(m_ui.Frame7, 0, 700, 2055, 495);
    m_ui.CmdClearS = button(m_ui.Frame7, "CmdClearS", QStringLiteral("清空发送区"));
    place(m_ui.CmdClearS, 360, 180, 1335, 255);
    m_ui.CmdExit = button(m_ui.FrameSend, "CmdExit", QStringLiteral("退出"));
    place(m_ui.CmdExit, 480, 1240, 1095, 360);

    // The data area.
    m_ui.Frame4 = plainFrame(central, "Frame4", ColWindow, false);
    place(m_ui.Frame4, 2280, 0, 6375, 5655);
    m_ui.LabelR = titleLabel(m_ui.Frame4, "LabelR", QStringLiteral("数据接收区  "), ColLightYellow, ColBlue);
    place(m_ui.LabelR, 0, 120, 6375, 255);
    m_ui.TxtRecv = dataBox(m_ui.Frame4, "TxtRecv", m_ui.LabelR->text());
    QPalette rp = m_ui.TxtRecv->palette();
    rp.setColor(QPalette::Base, Qt::white);
    setEnabledColour(rp, QPalette::Text, ColDarkBlue);
    m_ui.TxtRecv->setPalette(rp);
    place(m_ui.TxtRecv, 0, 360, 6375, 3540);
    m_ui.CheckRecv = checkBox(m_ui.Frame4, "CheckRecv", QStringLiteral("十六进制显示"), ColLightYellow, ColBlue);
    place(m_ui.CheckRecv, 4320, 160, 1935, 195);
    m_ui.LabelS = titleLabel(m_ui.Frame4, "LabelS", QStringLiteral("数据发送区  "), ColLightGreen, ColRed);
    place(m_ui.LabelS, 0, 3960, 6375, 255);
    m_ui.CheckSend = checkBox(m_ui.Frame4, "CheckSend", QStringLiteral("十六进制发送"), ColLightGreen, ColRed);
    place(m_ui.CheckSend, 4320, 4000, 1935, 195);
    m_ui.TxtSend = longLineBox(m_ui.Frame4, "TxtSend", m_ui.LabelS->text());
    place(m_ui.TxtSend, 0, 4200, 6375, 1455);

    // On the send title row, in front of the data area.
    m_ui.CheckInterval = checkBox(central, "CheckInterval", QStringLiteral("自动发送(ms)"), ColLightGreen, ColRed);
    place(m_ui.CheckInterval, 2400, 3960, 1575, 255);
    m_ui.TxtInterval = named(new QLineEdit(QStringLiteral("1000"), central), "TxtInterval");
    applyLook(m_ui.TxtInterval, QColor(), ColBlue);
    m_ui.TxtInterval->setAccessibleName(m_ui.CheckInterval->text());
    place(m_ui.TxtInterval, 3720, 3960, 615, 285);
    m_ui.CheckInterval->raise();
    m_ui.TxtInterval->raise();

    m_ui.StatusBar1 = named(new StatusBar(this), "StatusBar1");
    setStatusBar(m_ui.StatusBar1);

    // Tab order.
    const Ui &u = m_ui;
    QWidget *order[] = {u.PicState, u.CmdOpenPort, u.OptionTCPC, u.OptionTCPS, u.OptionUDP,
                        u.ComboPortLocal, u.ComboPort, u.ipHost, u.TxtRecv, u.TxtSend,
                        u.CmdClearR, u.CmdExit, u.Check1, u.CmdSend, u.CmdClearS,
                        u.CheckRecv, u.CheckSend, u.TxtInterval, u.CheckInterval};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    applyLook(bar);

    m_ui.file = bar->addMenu(QStringLiteral("文件(&F)"));
    m_ui.file->setObjectName(QStringLiteral("file"));
    // The menu and its menu action are separate objects, so the name is set on both and either can
    // be looked up by it.
    m_ui.file->menuAction()->setObjectName(QStringLiteral("file"));
    m_ui.exit = menuAction(this, "exit", QStringLiteral("退出(&X)"));
    m_ui.file->addAction(m_ui.exit);

    m_ui.tool = bar->addMenu(QStringLiteral("工具(&T)"));
    m_ui.tool->setObjectName(QStringLiteral("tool"));
    m_ui.tool->menuAction()->setObjectName(QStringLiteral("tool"));
    m_ui.config = menuAction(this, "config", QStringLiteral("设置Orvix(&C)"));
    m_ui.config->setEnabled(false);
    m_ui.tool->addAction(m_ui.config);
    m_ui.sending = menuAction(this, "sending", QStringLiteral("发送文件(&S)"));
    m_ui.tool->addAction(m_ui.sending);
    m_ui.repeatSendMenu = m_ui.tool->addMenu(QStringLiteral("循环发送(&R)"));
    m_ui.repeatSendMenu->setObjectName(QStringLiteral("repeatSend"));
    // This is the submenu's own action: disabling it closes off both entries below it, so strData
    // and fileData need no enabling of their own.
    m_ui.repeatSend = m_ui.repeatSendMenu->menuAction();
    m_ui.repeatSend->setObjectName(QStringLiteral("repeatSend"));
    m_ui.strData = menuAction(this, "strData", QStringLiteral("字符串"));
    m_ui.fileData = menuAction(this, "fileData", QStringLiteral("文件"));
    m_ui.repeatSendMenu->addAction(m_ui.strData);
    m_ui.repeatSendMenu->addAction(m_ui.fileData);

    m_ui.CodeMode = bar->addMenu(QStringLiteral("编码方式"));
    m_ui.CodeMode->setObjectName(QStringLiteral("CodeMode"));
    m_ui.CodeMode->menuAction()->setObjectName(QStringLiteral("CodeMode"));
    m_ui.GBCode = menuAction(this, "GBCode", QStringLiteral("GB"));
    m_ui.GBCode->setCheckable(true);
    // No QActionGroup ties this entry to Unicode here; both actions go to EncodingMenu. GB is the
    // encoding marked at start.
    m_ui.GBCode->setChecked(true);
    m_ui.Unicode = menuAction(this, "Unicode", QStringLiteral("Unicode"));
    m_ui.Unicode->setCheckable(true);
    m_ui.CodeMode->addAction(m_ui.GBCode);
    m_ui.CodeMode->addAction(m_ui.Unicode);

    m_ui.about = menuAction(this, "about", QStringLiteral("关于(&A)"));
    // Added to the bar as a plain action, so choosing it triggers about_Click() directly instead
    // of opening a menu.
    bar->addAction(m_ui.about);
}

// Connects only what the window handles itself: leaving the program and opening the dialogs. The
// other buttons and actions are handed to the subsystems in the constructor.
void frmMain::wireApp()
{
    connect(m_ui.CmdExit, &QPushButton::clicked, this, &frmMain::CmdExit_Click);
    connect(m_ui.exit, &QAction::triggered, this, &frmMain::exit_Click);
    connect(m_ui.about, &QAction::triggered, this, &frmMain::about_Click);
    connect(m_ui.strData, &QAction::triggered, this, &frmMain::strData_Click);
    connect(m_ui.fileData, &QAction::triggered, this, &frmMain::fileData_Click);
}

void frmMain::Form_Load()
{
    // Load runs before the window is first shown; each step is guarded on its own so that
    // the window always comes up.
    resumeNext([&] { m_connection->InitPara(); });
    // Image 1 is the idle lamp.
    resumeNext([&] { m_connection->showLamp(1); });
    m_counters->clear();
    // Both ways of sending from the tool menu start out disabled, as there is no link yet.
    m_ui.sending->setEnabled(false);
    m_ui.repeatSend->setEnabled(false);
    // The whole text is put together before it is set, so if LocalIP() throws, the status text
    // stays as it was and start-up goes on.
    resumeNext([&] {
        m_connection->setStatusText(QStringLiteral("本地IP：") + m_ui.Winsock1->LocalIP() + QStringLiteral(" 无连接"));
    });
}

// Goes through close() and not straight to the application's quit, so that closeEvent() runs and
// shuts the socket and timers down.
void frmMain::CmdExit_Click() { close(); }
void frmMain::exit_Click() { close(); }

void frmMain::about_Click()
{
    // The box lives on the stack and exec() returns only when it is closed, so it needs no
    // deletion. The same holds for the two dialogs below.
    guardRoutine([&] {
        frmAbout box(this);
        box.exec();
    });
}

void frmMain::strData_Click()
{
    guardRoutine([&] {
        // exec() runs a nested event loop, so timers and socket events of the main window are
        // still served while the dialog is open. The link passed in belongs to the window and
        // outlives the dialog.
        frmSendStr dlg(this, *m_repeatLink);
        dlg.exec();
    });
}

void frmMain::fileData_Click()
{
    guardRoutine([&] {
        frmCycFile dlg(this, *m_repeatLink);
        dlg.exec();
    });
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Leaving needs no confirmation; the endpoint and the timers end with the window.
    m_ui.Winsock1->Close();
    // Coming after Close(), this also covers a reconnect that closing itself might set off.
    m_connection->cancelReconnect();
    // Closing merely hides a window that lacks WA_DeleteOnClose, so its child timers have to be
    // stopped here and not left to the destructor.
    m_ui.Timer1->setEnabled(false);
    m_ui.Timer2->setEnabled(false);
    m_ui.Timer3->setEnabled(false);
    event->accept();
}

// Size changes before the first show are passed to the base class only; showEvent() runs the first
// layout pass. For an outer size of 10000x8000 the pass makes Frame4 7480 by 7020, the receive box
// 7020 * 3540 / 5655 = about 4394 high, and starts the send box at 360 + 4394 + 300 = about 5054.
void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_shownOnce)
        Form_Resize();
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        // Set before the pass, because Form_Resize() may enlarge the window and the nested
        // resizeEvent() lays out only when the flag is already set. Later shows skip this block
        // and leave the focus where it is.
        m_shownOnce = true;
        Form_Resize();
        m_ui.PicState->setFocus(Qt::OtherFocusReason);
    }
}

bool frmMain::event(QEvent *event)
{
    // The base class handles the event first and its answer is returned unchanged; redrawing the
    // lamp is only an addition.
    const bool done = QMainWindow::event(event);
    // Moved to a screen of another pixel density: the lamp is drawn again for it.
    if (event->type() == QEvent::ScreenChangeInternal)
        m_connection->redrawLamp();
    return done;
}

// setFont() and setPalette() in buildUi() already bring change events here before the controls
// exist, and the m_shownOnce test is one guard against a pass at that time. Going from minimised
// to normal passes the whole condition; going from normal to maximised does not, since the old
// state lacks the minimised flag, and there resizeEvent() does the layout.
void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restoring a minimised window lays it out again with the restored size, also where
    // the window system reports no size change.
    if (m_shownOnce && event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
        Form_Resize();
}
