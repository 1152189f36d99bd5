// The main window: its controls at their design places, menus, components, start-up,
// leaving the program, the dialog menus and the status bar's handlers.
#include "app/frmMain.h"

#include "app/Controls.h"
#include "app/IpAddressEdit.h"
#include "app/Lamps.h"
#include "app/MsgBox.h"
#include "app/StatusBar.h"
#include "app/StatusCounters.h"
#include "app/Twips.h"
#include "app/IntervalTimer.h"
#include "app/LongLineWrap.h"
#include "app/WrapCheckBox.h"
#include "codec/AppError.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmCycFile.h"
#include "dialogs/frmSendStr.h"
#include "net/Winsock.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QColor ColWindow(0xC0, 0xC0, 0xFF);
const QColor ColPink(0xFF, 0xC0, 0xFF);
const QColor ColLightGreen(0xC0, 0xFF, 0xC0);
const QColor ColLightYellow(0xFF, 0xFF, 0xC0);
const QColor ColRed(0xFF, 0x00, 0x00);
const QColor ColBlue(0x00, 0x00, 0xFF);
const QColor ColDarkBlue(0x00, 0x00, 0xC0);
const QColor ColDecorative(0x80, 0x80, 0xFF);

// Gives a control its design font and colours. Text colour defaults to the platform's, so
// colours set on a container do not leak into its children.
void Style(QWidget *w, const QColor &back = QColor(), const QColor &text = QColor())
{
    w->setFont(DesignFont());
    QPalette pal = w->palette();
    const QPalette base = QPalette();
    pal.setColor(QPalette::WindowText, text.isValid() ? text : base.color(QPalette::WindowText));
    pal.setColor(QPalette::Text, text.isValid() ? text : base.color(QPalette::Text));
    pal.setColor(QPalette::ButtonText, base.color(QPalette::ButtonText));
    if (back.isValid()) {
        // Buttons (check boxes, option buttons) fill with their own background role.
        pal.setColor(QPalette::Window, back);
        pal.setColor(w->backgroundRole(), back);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

QGroupBox *DecorativeFrame(QWidget *parent, const char *name)
{
    auto *g = Named(new QGroupBox(QStringLiteral("|iiiii|"), parent), name);
    Style(g, ColPink, ColDecorative);
    QFont f = DesignFont();
    f.setBold(true);
    f.setUnderline(true);
    g->setFont(f);
    return g;
}

QFrame *PlainFrame(QWidget *parent, const char *name, const QColor &back, bool bordered)
{
    auto *f = Named(new QFrame(parent), name);
    Style(f, back);
    f->setFrameStyle(bordered ? (QFrame::Box | QFrame::Sunken) : QFrame::NoFrame);
    return f;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = Named(new QPushButton(caption, parent), name);
    Style(b);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption, const QColor &back,
                    const QColor &text = QColor())
{
    auto *c = Named(new WrapCheckBox(caption, parent), name);
    Style(c, back, text);
    return c;
}

// Keeps a port box's list for picking: Enter in its text field and the mouse wheel over it
// do not choose an entry (Qt would report both as a pick from the list).
class PickFromListOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && qobject_cast<QComboBox *>(watched))
            return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Makes a group of option buttons one Tab stop on its selected button, from either side.
class SelectedOptionTabStop : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *option = qobject_cast<QRadioButton *>(watched);
        if (option && event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            const bool plain = !(k->modifiers() & ~Qt::ShiftModifier);
            if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
                // Tab and Shift+Tab go on to the next control outside the group.
                TabOutOf(option->parentWidget(), option,
                         k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (option && !option->isChecked() && (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)) {
                for (auto *sibling : option->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
                    if (sibling->isChecked() && sibling->isEnabled()) {
                        sibling->setFocus(why);
                        break;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Draws a port box's list button narrower, so that the text field of the narrow box holds
// a five-digit port.
class NarrowListButtonStyle : public QProxyStyle {
public:
    NarrowListButtonStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override
    {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
        if (cc != CC_ComboBox || (sc != SC_ComboBoxArrow && sc != SC_ComboBoxEditField))
            return r;
        constexpr int ButtonWidth = 14;
        const QRect button = QProxyStyle::subControlRect(cc, opt, SC_ComboBoxArrow, w);
        const int cut = qMax(0, button.width() - ButtonWidth);
        if (sc == SC_ComboBoxArrow)
            r.setLeft(r.left() + cut);
        else
            r.setRight(r.right() + cut);
        return r;
    }
};

QComboBox *PortCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    auto *c = Named(new QComboBox(parent), name);
    Style(c);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays as typed: no completion from the list.
    c->setCompleter(nullptr);
    auto *filter = new PickFromListOnly(c);
    c->installEventFilter(filter);
    c->lineEdit()->installEventFilter(filter);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(text);
    // The box is narrow by design; a narrower list button and a text field without inner
    // margins let a five-digit port show whole.
    auto *narrow = new NarrowListButtonStyle;
    narrow->setParent(c);
    c->setStyle(narrow);
    c->lineEdit()->setTextMargins(-2, 0, -2, 0);
    return c;
}

QPlainTextEdit *DataBox(QWidget *parent, const char *name, const QString &label)
{
    auto *t = Named(new QPlainTextEdit(parent), name);
    Style(t);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setTabChangesFocus(true); // Tab moves on, as in every other box of the window
    LongLineWrap::Install(t);
    t->setAccessibleName(label.trimmed());
    return t;
}

QLabel *TitleLabel(QWidget *parent, const char *name, const QString &caption, const QColor &back,
                   const QColor &text)
{
    auto *l = Named(new QLabel(caption, parent), name);
    Style(l, back, text);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel *FieldLabel(QWidget *parent, const char *name, const QString &caption, const QColor &back = QColor())
{
    auto *l = Named(new QLabel(caption, parent), name);
    Style(l, back);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QAction *MenuAction(QWidget *owner, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(QString());
    return a;
}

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
    setWindowIcon(AppIcon());
    buildUi();
    buildMenus();
    // The design client area (status bar included) below the menu bar.
    resize(Tw(8775), Tw(5985) + menuBar()->sizeHint().height());

    Timer1 = new IntervalTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new IntervalTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    Timer3 = new IntervalTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));

    Winsock1 = new Winsock(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
    CommonDialog1.DialogTitle = QStringLiteral("请选择文件");

    m_counters = new StatusCounters(StatusBar1, Timer1, this);

    wireApp();
    m_connection = new Connection({.OptionTCPC = OptionTCPC, .OptionTCPS = OptionTCPS, .OptionUDP = OptionUDP,
                                   .ipHost = ipHost, .ComboPort = ComboPort, .ComboPortLocal = ComboPortLocal,
                                   .CmdOpenPort = CmdOpenPort, .PicState = PicState, .sending = sending,
                                   .repeatSend = repeatSend, .Timer2 = Timer2, .StatusBar1 = StatusBar1,
                                   .Winsock1 = Winsock1},
                                  this);
    m_manualSend = new ManualSend({.CmdSend = CmdSend, .CheckSend = CheckSend, .TxtSend = TxtSend, .ipHost = ipHost,
                                   .GBCode = GBCode, .Unicode = Unicode, .Winsock1 = Winsock1},
                                  *m_connection, *m_counters, this);
    m_receive = new ReceiveDisplay({.TxtRecv = TxtRecv, .CheckRecv = CheckRecv, .CmdClearR = CmdClearR, .ipHost = ipHost,
                                    .ComboPort = ComboPort, .Winsock1 = Winsock1},
                                   *m_manualSend, *m_counters, this);
    m_autoSend = new AutomaticSend({.Check1 = Check1, .CheckInterval = CheckInterval, .TxtInterval = TxtInterval,
                                    .TxtSend = TxtSend, .CmdSend = CmdSend, .CmdClearS = CmdClearS, .Timer3 = Timer3},
                                   *m_connection, *m_manualSend, *m_counters, this);
    m_fileSend = new FileSend({.sending = sending, .CommonDialog1 = &CommonDialog1, .Winsock1 = Winsock1, .owner = this},
                              *m_counters, this);

    Form_Load();
}

frmMain::~frmMain()
{
    if (Winsock1)
        Winsock1->Close();
}

void frmMain::buildUi()
{
    setFont(DesignFont());
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    Style(central, ColWindow);
    setCentralWidget(central);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColWindow);
    setPalette(pal);

    // Left-hand column: connection panel.
    Frame1 = DecorativeFrame(central, "Frame1");
    Frame1->setAccessibleName(QStringLiteral("网络连接")); // the decorative caption says nothing
    Place(Frame1, 120, 120, 2055, 3375);

    FrameMode = Named(new QGroupBox(QStringLiteral("通讯模式"), Frame1), "FrameMode");
    FrameMode->setAccessibleName(FrameMode->title());
    Style(FrameMode, ColPink);
    Place(FrameMode, 120, 240, 1815, 975);
    OptionTCPC = Named(new QRadioButton(QStringLiteral("TCP Client"), FrameMode), "OptionTCPC");
    OptionTCPS = Named(new QRadioButton(QStringLiteral("TCP Server"), FrameMode), "OptionTCPS");
    OptionUDP = Named(new QRadioButton(QStringLiteral("UDP"), FrameMode), "OptionUDP");
    auto *modeTabStop = new SelectedOptionTabStop(this);
    for (QRadioButton *o : {OptionTCPC, OptionTCPS, OptionUDP}) {
        Style(o, ColPink);
        o->installEventFilter(modeTabStop);
    }
    Place(OptionTCPC, 240, 240, 1335, 200);
    Place(OptionTCPS, 240, 480, 1335, 200);
    Place(OptionUDP, 240, 720, 1335, 200);
    OptionTCPC->setChecked(true);

    Frame6 = Named(new QGroupBox(QStringLiteral("设置"), Frame1), "Frame6");
    Frame6->setAccessibleName(Frame6->title());
    Style(Frame6, ColPink);
    Place(Frame6, 120, 1320, 1815, 1575);
    Label1 = FieldLabel(Frame6, "Label1", QStringLiteral("远程主机"));
    Place(Label1, 100, 240, 1215, 255);
    ipHost = Named(new IpAddressEdit(Frame6), "ipHost");
    Style(ipHost);
    ipHost->setText(QStringLiteral("192.168.1.24"));
    ipHost->setAccessibleName(Label1->text());
    Place(ipHost, 100, 480, 1620, 300);
    Label2 = FieldLabel(Frame6, "Label2", QStringLiteral("远程端口"));
    Place(Label2, 100, 900, 735, 255);
    ComboPort = PortCombo(Frame6, "ComboPort", RemotePorts, QStringLiteral("1234"));
    ComboPort->setAccessibleName(Label2->text());
    Label2->setBuddy(ComboPort);
    Place(ComboPort, 900, 840, 840, 315);
    Label3 = FieldLabel(Frame6, "Label3", QStringLiteral("本地端口"), ColPink);
    Place(Label3, 100, 1230, 735, 255);
    ComboPortLocal = PortCombo(Frame6, "ComboPortLocal", LocalPorts, QStringLiteral("1000"));
    ComboPortLocal->setAccessibleName(Label3->text());
    Label3->setBuddy(ComboPortLocal);
    Place(ComboPortLocal, 900, 1200, 840, 315);

    PicState = Named(new QLabel(Frame1), "PicState");
    Style(PicState, ColPink);
    PicState->setFocusPolicy(Qt::StrongFocus);
    PicState->setAccessibleName(QStringLiteral("状态"));
    Place(PicState, 360, 2993, 255, 255);
    CmdOpenPort = Button(Frame1, "CmdOpenPort", QStringLiteral("连接网络"));
    Place(CmdOpenPort, 840, 2940, 975, 360);

    Frame3 = PlainFrame(central, "Frame3", ColPink, true);
    Place(Frame3, 120, 3440, 2055, 495);
    CmdClearR = Button(Frame3, "CmdClearR", QStringLiteral("清空接收区"));
    Place(CmdClearR, 360, 180, 1335, 240);

    // Left-hand send panel.
    FrameSend = PlainFrame(central, "FrameSend", ColPink, false);
    Place(FrameSend, 120, 4000, 2055, 1660);
    Frame2 = DecorativeFrame(FrameSend, "Frame2");
    Frame2->setAccessibleName(QStringLiteral("发送"));
    Place(Frame2, 0, 0, 2055, 765);
    Check1 = CheckBox(Frame2, "Check1", QStringLiteral("实时发送"), ColPink);
    Place(Check1, 200, 240, 735, 375);
    CmdSend = Button(Frame2, "CmdSend", QStringLiteral("手动发送"));
    Place(CmdSend, 900, 240, 975, 360);
    Frame7 = PlainFrame(FrameSend, "Frame7", ColPink, true);
    Place(Frame7, 0, 700, 2055, 495);
    CmdClearS = Button(Frame7, "CmdClearS", QStringLiteral("清空发送区"));
    Place(CmdClearS, 360, 180, 1335, 255);
    CmdExit = Button(FrameSend, "CmdExit", QStringLiteral("退出"));
    Place(CmdExit, 480, 1240, 1095, 360);

    // The data area.
    Frame4 = PlainFrame(central, "Frame4", ColWindow, false);
    Place(Frame4, 2280, 0, 6375, 5655);
    LabelR = TitleLabel(Frame4, "LabelR", QStringLiteral("数据接收区  "), ColLightYellow, ColBlue);
    Place(LabelR, 0, 120, 6375, 255);
    TxtRecv = DataBox(Frame4, "TxtRecv", LabelR->text());
    QPalette rp = TxtRecv->palette();
    rp.setColor(QPalette::Base, Qt::white);
    rp.setColor(QPalette::Text, ColDarkBlue);
    TxtRecv->setPalette(rp);
    Place(TxtRecv, 0, 360, 6375, 3540);
    CheckRecv = CheckBox(Frame4, "CheckRecv", QStringLiteral("十六进制显示"), ColLightYellow, ColBlue);
    Place(CheckRecv, 4320, 160, 1935, 195);
    LabelS = TitleLabel(Frame4, "LabelS", QStringLiteral("数据发送区  "), ColLightGreen, ColRed);
    Place(LabelS, 0, 3960, 6375, 255);
    CheckSend = CheckBox(Frame4, "CheckSend", QStringLiteral("十六进制发送"), ColLightGreen, ColRed);
    Place(CheckSend, 4320, 4000, 1935, 195);
    TxtSend = DataBox(Frame4, "TxtSend", LabelS->text());
    Place(TxtSend, 0, 4200, 6375, 1455);

    // On the send title row, in front of the data area.
    CheckInterval = CheckBox(central, "CheckInterval", QStringLiteral("自动发送(ms)"), ColLightGreen, ColRed);
    Place(CheckInterval, 2400, 3960, 1575, 255);
    TxtInterval = Named(new QLineEdit(QStringLiteral("1000"), central), "TxtInterval");
    Style(TxtInterval, QColor(), ColBlue);
    TxtInterval->setAccessibleName(CheckInterval->text());
    Place(TxtInterval, 3720, 3960, 615, 285);
    CheckInterval->raise();
    TxtInterval->raise();

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    setStatusBar(StatusBar1);

    // Tab order.
    QWidget *order[] = {PicState, CmdOpenPort, OptionTCPC, OptionTCPS, OptionUDP, ComboPortLocal, ComboPort,
                        ipHost, TxtRecv, TxtSend, CmdClearR, CmdExit, Check1, CmdSend, CmdClearS, CheckRecv,
                        CheckSend, TxtInterval, CheckInterval};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    Style(bar);

    file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("file"));
    file->menuAction()->setObjectName(QStringLiteral("file"));
    exit = MenuAction(this, "exit", QStringLiteral("退出(&X)"));
    file->addAction(exit);

    tool = bar->addMenu(QStringLiteral("工具(&T)"));
    tool->setObjectName(QStringLiteral("tool"));
    tool->menuAction()->setObjectName(QStringLiteral("tool"));
    config = MenuAction(this, "config", QStringLiteral("设置Orvix(&C)"));
    config->setEnabled(false);
    tool->addAction(config);
    sending = MenuAction(this, "sending", QStringLiteral("发送文件(&S)"));
    tool->addAction(sending);
    repeatSendMenu = tool->addMenu(QStringLiteral("循环发送(&R)"));
    repeatSendMenu->setObjectName(QStringLiteral("repeatSend"));
    repeatSend = repeatSendMenu->menuAction();
    repeatSend->setObjectName(QStringLiteral("repeatSend"));
    strData = MenuAction(this, "strData", QStringLiteral("字符串"));
    fileData = MenuAction(this, "fileData", QStringLiteral("文件"));
    repeatSendMenu->addAction(strData);
    repeatSendMenu->addAction(fileData);

    CodeMode = bar->addMenu(QStringLiteral("编码方式"));
    CodeMode->setObjectName(QStringLiteral("CodeMode"));
    CodeMode->menuAction()->setObjectName(QStringLiteral("CodeMode"));
    GBCode = MenuAction(this, "GBCode", QStringLiteral("GB"));
    GBCode->setCheckable(true);
    GBCode->setChecked(true);
    Unicode = MenuAction(this, "Unicode", QStringLiteral("Unicode"));
    Unicode->setCheckable(true);
    CodeMode->addAction(GBCode);
    CodeMode->addAction(Unicode);

    about = MenuAction(this, "about", QStringLiteral("关于(&A)"));
    bar->addAction(about);
}

void frmMain::wireApp()
{
    connect(CmdExit, &QPushButton::clicked, this, &frmMain::CmdExit_Click);
    connect(exit, &QAction::triggered, this, &frmMain::exit_Click);
    connect(about, &QAction::triggered, this, &frmMain::about_Click);
    connect(strData, &QAction::triggered, this, &frmMain::strData_Click);
    connect(fileData, &QAction::triggered, this, &frmMain::fileData_Click);
}

void frmMain::Form_Load()
{
    // Load runs before the window is first shown; each step is guarded on its own so that
    // the window always comes up.
    ResumeNext([&] { m_connection->InitPara(); });
    ResumeNext([&] { m_connection->showLamp(1); });
    m_counters->clear();
    sending->setEnabled(false);
    repeatSend->setEnabled(false);
    ResumeNext([&] { m_connection->setStatusText(QStringLiteral("本地IP：") + Winsock1->LocalIP() + QStringLiteral(" 无连接")); });
}

void frmMain::CmdExit_Click() { close(); }
void frmMain::exit_Click() { close(); }

void frmMain::about_Click()
{
    GuardRoutine([&] {
        frmAbout box(this);
        box.exec();
    });
}

void frmMain::strData_Click()
{
    GuardRoutine([&] {
        frmSendStr dlg(this);
        dlg.exec();
    });
}

void frmMain::fileData_Click()
{
    GuardRoutine([&] {
        frmCycFile dlg(this);
        dlg.exec();
    });
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Leaving needs no confirmation; the endpoint and the timers end with the window.
    Winsock1->Close();
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    event->accept();
}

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
        m_shownOnce = true;
        Form_Resize();
        PicState->setFocus(Qt::OtherFocusReason);
    }
}

bool frmMain::event(QEvent *event)
{
    const bool done = QMainWindow::event(event);
    // Moved to a screen of another pixel density: the lamp is drawn again for it.
    if (event->type() == QEvent::ScreenChangeInternal)
        m_connection->redrawLamp();
    return done;
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restoring a minimised window lays it out again with the restored size, also where
    // the window system reports no size change.
    if (m_shownOnce && event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
        Form_Resize();
}
