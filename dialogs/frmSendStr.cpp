// The cyclic string sender.
#include "dialogs/frmSendStr.h"

#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "platform/TextBoxText.h"
#include "platform/IntervalTimer.h"
#include "dialogs/RepeatLink.h"
#include "codec/AppError.h"
#include "transfer/Messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

frmSendStr::frmSendStr(QWidget *owner, RepeatLink &link) : RepeatDialog(owner, link)
{
    // The controls are built first, since the design values are written into them; Timer1 comes
    // from the shared frame.
    buildUi();
    setDesignValues();
    connect(CmdStartStr, &QPushButton::clicked, this, &frmSendStr::CmdStartStr_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSendStr::Command2_Click);
    connect(Timer1, &IntervalTimer::Timer, this, &frmSendStr::Timer1_Timer);
}

void frmSendStr::buildUi()
{
    makeFixedDialog(this, "frmSendStr", QStringLiteral("循环发送字符串"), QSize(Tw(5520), Tw(2670)));

    Frame1 = new QGroupBox(QStringLiteral("循环发送的字符串"), this);
    named(Frame1, "Frame1");
    Frame1->setGeometry(TwRect(120, 120, 2895, 2415));

    TxtCycStr = new QPlainTextEdit(Frame1);
    named(TxtCycStr, "TxtCycStr");
    TxtCycStr->setGeometry(TwRect(120, 360, 2655, 1935));
    TxtCycStr->setFont(designFont(9.75));
    TxtCycStr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtCycStr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TxtCycStr->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as the tab order expects.
    TxtCycStr->setTabChangesFocus(true);
    // No label stands beside this box, so the title of its frame serves as its name for screen
    // readers.
    TxtCycStr->setAccessibleName(Frame1->title());

    Frame2 = new QGroupBox(QStringLiteral("参数设置"), this);
    named(Frame2, "Frame2");
    Frame2->setGeometry(TwRect(3120, 120, 2295, 1215));

    Label1 = label(Frame2, "Label1", QStringLiteral("时间间隔"), TwRect(120, 360, 735, 255));
    TxtInterval = textBox(Frame2, "TxtInterval", TwRect(960, 345, 735, 285), Label1, Qt::AlignCenter);
    // Five characters are enough for the largest interval, 32767. A larger number such as 40000
    // still fits, so the range check in readRunInput remains necessary.
    TxtInterval->setMaxLength(5);
    Label2 = label(Frame2, "Label2", QStringLiteral("毫秒"), TwRect(1800, 360, 375, 255));

    Label3 = label(Frame2, "Label3", QStringLiteral("发送次数"), TwRect(120, 840, 855, 255));
    TxtCount = textBox(Frame2, "TxtCount", TwRect(960, 825, 735, 285), Label3, Qt::AlignCenter);
    Label4 = label(Frame2, "Label4", QStringLiteral("次"), TwRect(1800, 840, 255, 255));

    ProgressBar1 = progressBar(this, TwRect(3240, 1440, 2055, 255));

    LblStatus = label(this, "LblStatus", QString(), TwRect(3360, 1800, 1815, 255), Qt::AlignHCenter | Qt::AlignTop);

    CmdStartStr = button(this, "CmdStartStr", QStringLiteral("开始发送"), TwRect(3120, 2160, 975, 375));
    Command2 = button(this, "Command2", QStringLiteral("退出"), TwRect(4320, 2160, 975, 375));
    // Gives the shared frame the button that resetRun enables.
    m_start = CmdStartStr;

    setTabOrder(TxtCycStr, TxtInterval);
    setTabOrder(TxtInterval, TxtCount);
    setTabOrder(TxtCount, CmdStartStr);
    setTabOrder(CmdStartStr, Command2);
}

void frmSendStr::setDesignValues()
{
    // The text to send is cleared as well, so nothing typed in an earlier opening is carried over.
    TxtCycStr->clear();
    TxtInterval->setText(QStringLiteral("1000"));
    TxtCount->setText(QStringLiteral("5"));
    LblStatus->setText(QStringLiteral("准备发送..."));
    resetRun();
    TxtCycStr->setFocus();
}

void frmSendStr::CmdStartStr_Click()
{
    guardRoutine([&] {
        qint16 interval = 0;
        qint32 count = 0;
        // Bad input ends the click before the timer, the progress or the button is changed. The
        // text to send is not examined here, so a run can start with an empty box.
        if (!readRunInput(TxtInterval, TxtCount, interval, count))
            return;
        armTimer(interval);
        Run.start(count);
        showProgress();
        CmdStartStr->setEnabled(false);
    });
}

void frmSendStr::Timer1_Timer()
{
    guardRoutine([&] {
        if (Run.RemainCount <= 0)
            return;
        // Checked on every tick, because the link can go down between two sends of the same run.
        if (!m_link.linkReady()) {
            halt(MsgNoConnection);
            return;
        }
        // The text is read at every tick, so editing it during a run changes what follows.
        // The count is that of what leaves: the text under the encoding mode, or the bytes
        // the hex text gave (none when the codec rejected it; the tick still counts). A
        // text too long to count is not sent.
        QString text = textBoxText(TxtCycStr);
        // The dialog may be gone by the time sendText returns or throws, so every path after the
        // call tests this pointer before it uses a member.
        QPointer<frmSendStr> self(this);
        qint64 bytes = 0;
        try {
            // The argument is a non-const reference, so the call may change the text; it works on
            // the local string and the box keeps what the user typed.
            bytes = m_link.sendText(text);
        } catch (const AppError &e) {
            // An overflow means the text was too long and gets its own message, as the user can
            // shorten it; other errors share the general one. Either way the run halts without
            // counting this send.
            if (self)
                halt(e.Number == AppErr::Overflow ? RepeatRun::MsgStringTooLong : RepeatRun::MsgSendFailed);
            return;
        } catch (const std::bad_alloc &) {
            // Running out of memory halts the run in the same way as a failed send.
            if (self)
                halt(RepeatRun::MsgSendFailed);
            return;
        }
        if (!self)
            return;
        // Zero bytes are accepted here, unlike in the file sender, and still use up one send. With
        // a count of 5, the fifth call brings the remainder to 0 and ends the run.
        countSend(bytes);
    });
}

void frmSendStr::Command2_Click() { close(); }
