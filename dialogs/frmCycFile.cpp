// The cyclic file sender.
#include "dialogs/frmCycFile.h"

#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "transfer/FileRead.h"
#include "platform/Twips.h"
#include "platform/IntervalTimer.h"
#include "dialogs/RepeatLink.h"
#include "codec/AppError.h"
#include "transfer/Messages.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

frmCycFile::frmCycFile(QWidget *owner, RepeatLink &link) : RepeatDialog(owner, link)
{
    // The controls must exist before the design values are written into them and before their
    // signals are connected.
    buildUi();
    setDesignValues();
    connect(CmdBrowse, &QPushButton::clicked, this, &frmCycFile::CmdBrowse_Click);
    connect(CmdStartFile, &QPushButton::clicked, this, &frmCycFile::CmdStartFile_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmCycFile::CmdCancel_Click);
    connect(Timer1, &IntervalTimer::Timer, this, &frmCycFile::Timer1_Timer);
    // The watch is set up once for the dialog, not per run, so a cut that comes after the last
    // tick of a run is still reported.
    m_link.watchSendCuts(this, [this](const SendCut &cut) { onSendCut(cut); });
}

// The link ended before all it had taken went out: when that cut sends of the file short,
// the user is told once how much of them went, and a run still going stops.
void frmCycFile::onSendCut(const SendCut &cut)
{
    guardRoutine([&] {
        const QList<PendingSends::Cut> cuts = m_sends.settle(cut);
        if (cuts.isEmpty())
            return;
        if (Timer1->Enabled())
            halt(MsgFilesCut(cuts));
        else
            msgBox(MsgFilesCut(cuts));
    });
}

void frmCycFile::buildUi()
{
    makeFixedDialog(this, "frmCycFile", QStringLiteral("循环发送文件"), QSize(Tw(4095), Tw(2655)));

    Frame1 = new QGroupBox(QStringLiteral("参数设置"), this);
    named(Frame1, "Frame1");
    Frame1->setGeometry(TwRect(120, 120, 3855, 1815));

    Label1 = label(Frame1, "Label1", QStringLiteral("时间间隔"), TwRect(120, 360, 855, 255));
    TxtInterval = textBox(Frame1, "TxtInterval", TwRect(960, 345, 735, 285), Label1, Qt::AlignCenter);
    Label3 = label(Frame1, "Label3", QStringLiteral("毫秒"), TwRect(1800, 360, 375, 255));

    Label2 = label(Frame1, "Label2", QStringLiteral("发送次数"), TwRect(120, 840, 735, 255));
    TxtCount = textBox(Frame1, "TxtCount", TwRect(960, 825, 735, 285), Label2, Qt::AlignCenter);
    Label4 = label(Frame1, "Label4", QStringLiteral("次"), TwRect(1920, 840, 255, 255));

    ProgressBar1 = progressBar(Frame1, TwRect(2280, 480, 1455, 255));

    LblStatus = label(Frame1, "LblStatus", QString(), TwRect(2280, 840, 1455, 255), Qt::AlignHCenter | Qt::AlignTop);

    Label5 = label(Frame1, "Label5", QStringLiteral("文件路径"), TwRect(120, 1320, 855, 255));
    TxtFilePath = textBox(Frame1, "TxtFilePath", TwRect(960, 1305, 2415, 285), Label5);
    {
        QPalette pal = TxtFilePath->palette();
        // The path box takes the button colour as its background, to look like a display field
        // rather than a place to type.
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        TxtFilePath->setPalette(pal);
    }
    CmdBrowse = button(Frame1, "CmdBrowse", QStringLiteral("..."), TwRect(3480, 1320, 255, 255));
    CmdBrowse->setAccessibleName(QStringLiteral("选择文件"));

    CmdStartFile = button(this, "CmdStartFile", QStringLiteral("开始发送"), TwRect(720, 2040, 975, 375));
    CmdCancel = button(this, "CmdCancel", QStringLiteral("退出"), TwRect(2400, 2040, 975, 375));
    // The shared frame knows the start button through this pointer; resetRun, called from
    // setDesignValues, enables it.
    m_start = CmdStartFile;

    setTabOrder(TxtInterval, TxtCount);
    setTabOrder(TxtCount, CmdBrowse);
    setTabOrder(CmdBrowse, TxtFilePath);
    setTabOrder(TxtFilePath, CmdStartFile);
    setTabOrder(CmdStartFile, CmdCancel);
}

void frmCycFile::setDesignValues()
{
    TxtInterval->setText(QStringLiteral("1000"));
    TxtCount->setText(QStringLiteral("5"));
    TxtFilePath->setText(QStringLiteral("请选择文件路径"));
    LblStatus->setText(QStringLiteral("准备发送"));
    CommonDialog1 = CommonDialog{};
    FileData.clear();
    m_fileName.clear();
    resetRun();
    TxtInterval->setFocus();
}

void frmCycFile::CmdBrowse_Click()
{
    // Any failure, a cancel included, ends the click silently; an earlier choice stays.
    const QString before = CommonDialog1.FileName;
    guardRoutine(
        [&] {
            CommonDialog1.CancelError = true;
            CommonDialog1.Flags = 4;
            CommonDialog1.Filter = QStringLiteral("All Files (*.*)|*.*|Text Files ") + QStringLiteral("(*.txt)|*.txt|");
            CommonDialog1.FilterIndex = 2;
            CommonDialog1.ShowOpen(this);
            TxtFilePath->setText(CommonDialog::displayPath(CommonDialog1.FileName));
        },
        [&](int, const QString &) { CommonDialog1.FileName = before; });
}

void frmCycFile::CmdStartFile_Click()
{
    guardRoutine([&] {
        qint16 interval = 0;
        qint32 count = 0;
        if (!readRunInput(TxtInterval, TxtCount, interval, count))
            return;
        Run.start(count);
        showProgress();
        CmdStartFile->setEnabled(false);

        // A start that cannot go on returns to Ready; the bar keeps the new maximum.
        const auto refuse = [&](const QString &message) {
            Run.RemainCount = 0;
            QPointer<frmCycFile> self(this);
            msgBox(message);
            if (self)
                CmdStartFile->setEnabled(true);
        };
        // The file is the one chosen with the browse button; the path box only shows it.
        const QString path = CommonDialog1.FileName;
        if (path.isEmpty()) {
            refuse(RepeatRun::MsgChooseFile);
            return;
        }
        QByteArray data;
        if (readWholeFile(path, data) != FileRead::Ok) {
            refuse(RepeatRun::MsgFileUnreadable);
            return;
        }
        if (data.isEmpty()) {
            refuse(RepeatRun::MsgFileEmpty);
            return;
        }
        FileData = std::move(data);
        m_fileName = QFileInfo(path).fileName();
        // Armed only once the file is in hand, so that no tick can come while a message of
        // the start is open; the first send comes one interval after the click.
        armTimer(interval);
    });
}

void frmCycFile::Timer1_Timer()
{
    guardRoutine([&] {
        if (Run.RemainCount <= 0)
            return;
        if (!m_link.linkReady()) {
            halt(MsgNoConnection);
            return;
        }
        // A send the socket refuses halts the run with its reason.
        qint64 sent = -1;
        QString reason;
        try {
            sent = m_link.sendBytes(FileData);
        } catch (const AppError &e) {
            reason = e.Description;
        } catch (const std::bad_alloc &) {
            reason = AppErr::text(AppErr::OutOfMemory);
        }
        if (sent <= 0) {
            halt(reason.isEmpty() ? RepeatRun::MsgSendFailed : MsgRepeatFileRefused(m_fileName, reason));
            return;
        }
        m_sends.add(m_link.lastSendId(), sent, m_fileName);
        countSend(sent);
    });
}

void frmCycFile::CmdCancel_Click() { close(); }
