// The cyclic file sender on a real offscreen dialog over a real main window, sending to a
// loopback peer.
#include "support/LoopbackLink.h"
#include "support/RepeatDialogFixture.h"

#include "platform/CommonDialog.h"
#include "platform/StatusBar.h"
#include "platform/Twips.h"
#include "platform/IntervalTimer.h"
#include "app/frmMain.h"
#include "transfer/EncodingMenu.h"
#include "transfer/StatusCounters.h"
#include "codec/Encoding.h"
#include "dialogs/RepeatRun.h"
#include "dialogs/frmCycFile.h"
#include "net/WinsockErrors.h"
#include "transfer/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

using RunState = RepeatDialog::RunState;

namespace {

// Since 7 and 256 have no common factor, the first 256 bytes hold every byte value once, and then
// the sequence repeats. At k = 37, for example, 259 % 256 gives 3. Text conversion or a stop at a
// zero byte would show up in the received data.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int k = 0; k < n; ++k)
        b[k] = char(k * 7 % 256); // zeros and high bytes included
    return b;
}

// The file dialog gives this path (empty: the user cancels) and remembers its settings.
struct FileChooser {
    QString answer;
    // Empty until the first browse, then a copy of the settings from the latest one.
    std::optional<CommonDialog> seen;
    FileChooser()
    {
        // The hook is shared by all dialogs and holds `this`, so the chooser must stay at one
        // address while it is installed; the test class keeps it behind a unique_ptr.
        CommonDialog::setHook([this](const CommonDialog &d) {
            seen = d;
            return answer;
        });
    }
    // Without this, a later file dialog would call into a destroyed chooser.
    ~FileChooser() { CommonDialog::setHook({}); }
};

} // namespace

class tst_CycFile : public QObject, RepeatDialogFixture<frmCycFile> {
    Q_OBJECT

private:
    // A new folder for each test, removed with its files in cleanup().
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FileChooser> chooser;

    // Writes the whole content and returns the full path. Truncate lets a second call with the
    // same name replace the file, which the restart test relies on. The local QFile closes on
    // return, so the data is on disk before the dialog reads it.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = dir->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
        return path;
    }

    // Chooses the file through the browse button.
    void choose(const QString &path)
    {
        // Set before the click, because the hook reads it while the click is being handled. An
        // empty path plays a cancelled dialog.
        chooser->answer = path;
        dlg->CmdBrowse->click();
    }

    // Replaces the design values of 1000 ms and 5 sends. Neither text is checked here; the dialog
    // reads them when the start button is clicked.
    void setRun(const char *interval, const char *count)
    {
        dlg->TxtInterval->setText(QString::fromLatin1(interval));
        dlg->TxtCount->setText(QString::fromLatin1(count));
    }

    // True means only that the run stopped in time. A halted run passes as well, as in
    // refusedSendHalts(), so callers check State() afterwards.
    bool runToEnd() { return runUntilStopped(dlg->CmdStartFile, 10000); }

private Q_SLOTS:
    void init()
    {
        // The hook is in place before a dialog exists, so no browse can open a real file dialog.
        chooser = std::make_unique<FileChooser>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        openWindowAndDialog();
    }

    void cleanup()
    {
        // The reverse of init(): the dialog goes first, while the hook and the folder it may use
        // still exist.
        closeWindowAndDialog();
        chooser.reset();
        dir.reset();
    }

    void designPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        // Relative to the parent, in twips. At 15 twips to the pixel, the 3855 by 1815 of Frame1
        // come to 257 by 121 pixels.
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        const QString form = QStringLiteral("frmCycFile");
        QTest::newRow("Frame1") << "Frame1" << form << QRect(120, 120, 3855, 1815) << "参数设置";
        QTest::newRow("Label1") << "Label1" << "Frame1" << QRect(120, 360, 855, 255) << "时间间隔";
        QTest::newRow("TxtInterval") << "TxtInterval" << "Frame1" << QRect(960, 345, 735, 285) << "1000";
        QTest::newRow("Label3") << "Label3" << "Frame1" << QRect(1800, 360, 375, 255) << "毫秒";
        QTest::newRow("Label2") << "Label2" << "Frame1" << QRect(120, 840, 735, 255) << "发送次数";
        QTest::newRow("TxtCount") << "TxtCount" << "Frame1" << QRect(960, 825, 735, 285) << "5";
        QTest::newRow("Label4") << "Label4" << "Frame1" << QRect(1920, 840, 255, 255) << "次";
        QTest::newRow("ProgressBar1") << "ProgressBar1" << "Frame1" << QRect(2280, 480, 1455, 255) << "";
        QTest::newRow("LblStatus") << "LblStatus" << "Frame1" << QRect(2280, 840, 1455, 255) << "准备发送";
        QTest::newRow("Label5") << "Label5" << "Frame1" << QRect(120, 1320, 855, 255) << "文件路径";
        QTest::newRow("TxtFilePath") << "TxtFilePath" << "Frame1" << QRect(960, 1305, 2415, 285) << "请选择文件路径";
        QTest::newRow("CmdBrowse") << "CmdBrowse" << "Frame1" << QRect(3480, 1320, 255, 255) << "...";
        QTest::newRow("CmdStartFile") << "CmdStartFile" << form << QRect(720, 2040, 975, 375) << "开始发送";
        QTest::newRow("CmdCancel") << "CmdCancel" << form << QRect(2400, 2040, 975, 375) << "退出";
    }

    void designPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // The search goes through all levels, so it also finds the controls inside Frame1.
        auto *c = dlg->findChild<QWidget *>(name);
        QVERIFY(c);
        // geometry() counts from the parent, so the place means something only if the parent is
        // the right one.
        QTEST(c->parentWidget()->objectName(), "parent");
        QCOMPARE(c->geometry(), TwRect(twips.x(), twips.y(), twips.width(), twips.height()));
        QTEST(captionOf(c), "text");
        QCOMPARE(c->accessibleDescription(), name);
    }

    void designSettings()
    {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("循环发送文件"));
        QCOMPARE(dlg->parentWidget(), w.get());
        QCOMPARE(dlg->size(), QSize(Tw(4095), Tw(2655)));
        // Equal limits are what make the size fixed.
        QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
        const Qt::WindowFlags f = dlg->windowFlags();
        // The window type shares its bits with other types, so it is masked out and compared
        // whole; testing for a single flag would also match related types.
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!dlg->windowIcon().isNull());

        QCOMPARE(dlg->TxtInterval->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(dlg->TxtCount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(dlg->LblStatus->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(dlg->TxtFilePath->palette().color(QPalette::Base), dlg->palette().color(QPalette::Button));
        QCOMPARE(dlg->TxtInterval->accessibleName(), QStringLiteral("时间间隔"));
        QCOMPARE(dlg->TxtCount->accessibleName(), QStringLiteral("发送次数"));
        QCOMPARE(dlg->TxtFilePath->accessibleName(), QStringLiteral("文件路径"));
        QCOMPARE(dlg->CmdBrowse->accessibleName(), QStringLiteral("选择文件"));
        QCOMPARE(dlg->ProgressBar1->accessibleName(), QStringLiteral("发送进度"));

        // The tab order differs from the layout: the browse button comes before the path box on
        // its left.
        const QStringList stops{"TxtInterval", "TxtCount", "CmdBrowse", "TxtFilePath", "CmdStartFile", "CmdCancel"};
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks have to wait for activation.
        dlg->activateWindow();
        QVERIFY(waitFor([&] { return QApplication::activeWindow() == dlg.get(); }));
        QCOMPARE(QApplication::focusWidget(), dlg->TxtInterval);
        QCOMPARE(tabWalk(stops, stops.size(), true), tabCycleOf(stops, true));
        QCOMPARE(tabWalk(stops, stops.size(), false), tabCycleOf(stops, false));

        // The timer's own design interval is 100, although the text box shows 1000, and the timer
        // stays off until a start.
        QCOMPARE(dlg->Timer1->Interval(), 100);
        QVERIFY(!dlg->Timer1->Enabled());
        // The design maximum; startRefusals() uses it to tell whether a refused start had already
        // taken over the count.
        QCOMPARE(dlg->Run.Max, 100.0f);
        QCOMPARE(dlg->Run.Value, 0.0f);
        QVERIFY(dlg->CommonDialog1.DialogTitle.isEmpty());
        QVERIFY(dlg->CommonDialog1.FileName.isEmpty());
        QCOMPARE(dlg->State(), RunState::Ready);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::newRow("origin") << QRect(0, 0, 620, 460);
        QTest::newRow("moved") << QRect(250, 120, 900, 640);
    }

    // The dialog must open with its right and top edges on those of the main window. Without
    // window frames, the row "moved" has its right edge at 250 + 900 = 1150, so a dialog 273
    // pixels wide starts at 877, with its top at 120.
    void placement()
    {
        QFETCH(QRect, main);
        // The dialog from init() was placed against the old geometry, so a new one is made after
        // the window has moved.
        dlg.reset();
        w->setGeometry(main);
        // A window system may apply a new geometry later, so wait until it has taken effect.
        QVERIFY(waitFor([&] { return w->geometry() == main; }));
        makeDialog();
        const QRect owner = w->frameGeometry();
        const QRect mine = dlg->frameGeometry();
        QCOMPARE(mine.left() + mine.width(), owner.left() + owner.width());
        QCOMPARE(mine.top(), owner.top());
    }

    void browse()
    {
        const QString first = writeFile(QStringLiteral("a.txt"), "a");
        choose(first);
        QVERIFY(chooser->seen.has_value());
        const CommonDialog &s = *chooser->seen;
        QCOMPARE(s.Filter, QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|"));
        QCOMPARE(s.FilterIndex, 2);
        QCOMPARE(s.Flags, 4);
        QVERIFY(s.CancelError);
        QVERIFY(s.DialogTitle.isEmpty());
        // The box shows the path in the system's separators.
        QCOMPARE(dlg->TxtFilePath->text(), QDir::toNativeSeparators(first));
        QCOMPARE(dlg->CommonDialog1.FileName, first);

        choose(QString()); // cancelled: the earlier choice stays
        QCOMPARE(dlg->TxtFilePath->text(), QDir::toNativeSeparators(first));
        QCOMPARE(dlg->CommonDialog1.FileName, first);
        QVERIFY(rec->messages.isEmpty());
    }

    // Count 3: three identical copies arrive, whatever the hex option and encoding mode.
    void runOfThree_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("tcp") << int(LoopbackLink::Tcp);
        QTest::newRow("udp") << int(LoopbackLink::Udp);
    }

    void runOfThree()
    {
        QFETCH(int, kind);
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Kind(kind)));
        // Hex sending and the Unicode mode are switched on to show that neither touches file data:
        // the peer must get the bytes exactly as they are on disk.
        w->ui().CheckSend->setChecked(true);
        w->encodingMenu().Unicode_Click();
        const QByteArray content = pattern(1000);
        choose(writeFile(QStringLiteral("data.bin"), content));
        setRun("5", "3");

        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Ready);
        // The last send shows the closing text in place of "3/3", so a run of n leaves n labels.
        QCOMPARE(labels, (QStringList{"1/3", "2/3", "发送完毕！"}));
        QCOMPARE(dlg->RemainCount(), 0);
        QCOMPARE(dlg->Run.Value, 3.0f);
        QCOMPARE(dlg->ProgressBar1->value(), dlg->ProgressBar1->maximum());
        QCOMPARE(w->counters().sendTotal(), 3000);
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:3000"));
        // The counter is final when the run stops, but the peer may still have data to read.
        QVERIFY(waitFor([&] { return link.stream.size() >= 3000; }));
        QCOMPARE(link.stream, content.repeated(3));
        // UDP keeps message boundaries, so each send must arrive as one datagram. TCP may join or
        // split them, so there only the joined stream can be compared.
        if (kind == LoopbackLink::Udp)
            QCOMPARE(link.datagrams, QList<QByteArray>(3, content));
        QVERIFY(rec->messages.isEmpty());
    }

    // The file is read once per start: a change on disk during a run is not sent, the next
    // start reads it again.
    void readOnceAtStartAndAgainAtRestart()
    {
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        const QString path = writeFile(QStringLiteral("f.txt"), "old!");
        choose(path);
        // An interval of 30 leaves time to rewrite the file between the first and second send.
        setRun("30", "3");
        dlg->CmdStartFile->click();
        // The first datagram proves that the file has been read, so the rewrite below falls inside
        // the run.
        QVERIFY(waitFor([&] { return !link.datagrams.isEmpty(); }));
        writeFile(QStringLiteral("f.txt"), "new content");
        QVERIFY(waitFor([&] { return dlg->State() != RunState::Running; }));
        QCOMPARE(dlg->State(), RunState::Ready);

        // The labels of the first run would otherwise stand before those of the second.
        labels.clear();
        setRun("5", "2");
        QVERIFY(runToEnd());
        QCOMPARE(labels, (QStringList{"1/2", "发送完毕！"}));
        QVERIFY(waitFor([&] { return link.datagrams.size() >= 5; }));
        QCOMPARE(link.datagrams, (QList<QByteArray>{"old!", "old!", "old!", "new content", "new content"}));
        // Three sends of the 4 bytes "old!" and two of the 11 bytes "new content": 12 + 22 = 34.
        // The total carries on across runs.
        QCOMPARE(w->counters().sendTotal(), 3 * 4 + 2 * 11);
    }

    // A start that cannot go on: our message, or the dialog's own for a missing choice;
    // the dialog stays Ready, and a refused path leaves the new maximum on the bar.
    void startRefusals_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("file");      // "": none chosen; "typed": only typed into the box
        QTest::addColumn<QString>("message");
        // Shows how far the start got. The interval and count are checked first, and a bad one
        // leaves the design value 100. Then the count, 4, becomes the maximum, and only after that
        // is the file looked at.
        QTest::addColumn<float>("max");
        QTest::newRow("no file chosen") << "5" << "4" << "" << RepeatRun::MsgChooseFile << 4.0f;
        // The file comes from the browse choice; a path merely put into the text box does not
        // count.
        QTest::newRow("path only typed") << "5" << "4" << "typed" << RepeatRun::MsgChooseFile << 4.0f;
        QTest::newRow("file gone") << "5" << "4" << "missing" << RepeatRun::MsgFileUnreadable << 4.0f;
        QTest::newRow("a folder") << "5" << "4" << "folder" << RepeatRun::MsgFileUnreadable << 4.0f;
        QTest::newRow("empty file") << "5" << "4" << "empty" << RepeatRun::MsgFileEmpty << 4.0f;
        QTest::newRow("interval bad") << "x" << "4" << "good" << RepeatRun::MsgBadInterval << 100.0f;
        // The limit here is lower than that of parseInterval(), which accepts up to 65535.
        QTest::newRow("interval too big") << "40000" << "4" << "good" << RepeatRun::MsgBadInterval << 100.0f;
        QTest::newRow("count zero") << "5" << "0" << "good" << RepeatRun::MsgBadCount << 100.0f;
        // Too large for 32 bits, so a count cut down to its low bits would wrongly pass.
        QTest::newRow("count too big") << "5" << "99999999999" << "good" << RepeatRun::MsgBadCount << 100.0f;
    }

    void startRefusals()
    {
        QFETCH(QString, interval);
        QFETCH(QString, count);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(float, max);
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        const QString good = writeFile(QStringLiteral("good.bin"), "payload");
        // A row with an empty `file` matches no branch and leaves the dialog with nothing chosen.
        if (file == QLatin1String("typed"))
            dlg->TxtFilePath->setText(good);
        else if (file == QLatin1String("missing"))
            choose(dir->filePath(QStringLiteral("gone.bin")));
        else if (file == QLatin1String("folder"))
            choose(dir->path());
        else if (file == QLatin1String("empty"))
            choose(writeFile(QStringLiteral("empty.bin"), QByteArray()));
        else if (file == QLatin1String("good"))
            choose(good);
        dlg->TxtInterval->setText(interval);
        dlg->TxtCount->setText(count);

        dlg->CmdStartFile->click();
        QCOMPARE(rec->messages, QStringList{message});
        QCOMPARE(dlg->State(), RunState::Ready);
        QVERIFY(dlg->CmdStartFile->isEnabled());
        QVERIFY(!dlg->Timer1->Enabled());
        QCOMPARE(dlg->RemainCount(), 0);
        QCOMPARE(dlg->Run.Max, max);
        QCOMPARE(dlg->Run.Value, 0.0f);
        QCOMPARE(dlg->LblStatus->text(), QStringLiteral("准备发送"));
        // Four times the interval of 5, so that a send started by mistake has time to arrive
        // before the peer is found empty.
        QTest::qWait(20);
        QVERIFY(link.datagrams.isEmpty());
        QCOMPARE(w->counters().sendTotal(), 0);
    }

    // The main window closes its UDP endpoint under a running dialog: the next tick halts.
    void haltWhenTheEndpointCloses()
    {
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        choose(writeFile(QStringLiteral("d.bin"), "12345"));
        // With 500 sends the run is still far from its end when the endpoint closes.
        setRun("10", "500");
        dlg->CmdStartFile->click();
        QVERIFY(waitFor([&] { return link.datagrams.size() >= 2; }));
        w->ui().CmdOpenPort->click(); // "关闭UDP"
        QVERIFY(waitFor([&] { return dlg->State() != RunState::Running; }));

        QCOMPARE(dlg->State(), RunState::Halted);
        QCOMPARE(rec->messages, QStringList{MsgNoConnection});
        // Only sends that went out reduce the remaining count; the tick that halts does not. With
        // 497 left, for example, there were 3 sends, the label reads "3/500" and the counter 15,
        // at 5 bytes each.
        const qint32 sends = 500 - dlg->RemainCount();
        QVERIFY(sends >= 2 && sends < 500);
        QCOMPARE(dlg->LblStatus->text(), QString::number(sends) + QStringLiteral("/500"));
        QCOMPARE(w->counters().sendTotal(), 5 * sends);
        // Unlike Ready, Halted keeps the start button disabled.
        QVERIFY(!dlg->CmdStartFile->isEnabled());
    }

    // A datagram the socket refuses (larger than UDP can carry): the run halts, telling the
    // file and why, and nothing is counted.
    void refusedSendHalts()
    {
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        choose(writeFile(QStringLiteral("big.bin"), pattern(70000)));
        setRun("5", "3");
        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Halted);
        const QString tooLong =
            socketFailureText(SocketFailure::DatagramTooLong, {QStringLiteral("70000"), QStringLiteral("65507")});
        QCOMPARE(rec->messages, QStringList{MsgRepeatFileRefused(QStringLiteral("big.bin"), tooLong)});
        QCOMPARE(dlg->RemainCount(), 3);
        QCOMPARE(w->counters().sendTotal(), 0);
        QCOMPARE(dlg->LblStatus->text(), QStringLiteral("准备发送"));
    }

    void cutOfManySendsIsToldOnce_data()
    {
        QTest::addColumn<bool>("peerResets");
        QTest::newRow("断开网络, the link let go at its bound") << false;
        QTest::newRow("the peer resets") << true;
    }

    // A run of twenty sends to a peer that reads nothing ends with most of them still
    // waiting; then the link ends. One message tells how many sends of the file were cut
    // short and how much of them went; the total ends at what went.
    void cutOfManySendsIsToldOnce()
    {
        QFETCH(bool, peerResets);
        if (peerResets)
            SKIP_UNLESS_RESETS_TOLD();
        QTcpServer server;
        QTcpSocket *peer = connectToSlowPeer(*w, server);
        QVERIFY(peer);

        const qint64 length = 1 << 20;
        choose(writeFile(QStringLiteral("cyc.bin"), pattern(int(length))));
        setRun("1", "20");
        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Ready);
        QVERIFY(rec->messages.isEmpty());
        if (peerResets)
            resetLink(peer);
        else
            w->ui().CmdOpenPort->click();

        const auto cuts = [&] { return rec->messages.filter(QStringLiteral("连接已断开")); };
        QVERIFY(waitFor([&] { return !cuts().isEmpty(); }, 15000));
        QCoreApplication::processEvents();
        QCOMPARE(cuts().size(), 1);
        // Every send before the first one cut went whole, of that one some bytes.
        const qint64 total = w->counters().sendTotal();
        const qint64 cutShort = 20 - total / length;
        QVERIFY(cutShort >= 2);
        const PendingSends::Cut told{QStringLiteral("cyc.bin"), cutShort, cutShort * length, total % length};
        QCOMPARE(cuts().first(), MsgFilesCut({told}));
    }

    void closing_data()
    {
        // 0 is the exit button, 1 the window's close box, 2 the Esc key.
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("running");
        QTest::newRow("exit button, running") << 0 << true;
        QTest::newRow("exit button, ready") << 0 << false;
        QTest::newRow("close box, running") << 1 << true;
        QTest::newRow("Esc, running") << 2 << true;
    }

    void closing()
    {
        QFETCH(int, way);
        QFETCH(bool, running);
        if (running) {
            choose(writeFile(QStringLiteral("c.bin"), "c"));
            setRun("0", "3"); // an interval of 0 never ticks
            // No link is open in this test: a start goes through without one.
            dlg->CmdStartFile->click();
            QCOMPARE(dlg->State(), RunState::Running);
            QVERIFY(!dlg->CmdStartFile->isEnabled());
        }
        if (way == 0)
            dlg->CmdCancel->click();
        else if (way == 1)
            dlg->close();
        else
            QTest::keyClick(dlg->TxtInterval, Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        // The notice about closing during a run appears once, whichever way the dialog is closed,
        // and not at all when it was Ready.
        QCOMPARE(rec->messages, running ? QStringList{RepeatRun::MsgClosingDuringRun} : QStringList());
        // A timer left running would go on ticking behind the hidden dialog.
        QVERIFY(!dlg->Timer1->Enabled());

        // Shown again, it starts from the design values.
        dlg->show();
        QCOMPARE(dlg->TxtFilePath->text(), QStringLiteral("请选择文件路径"));
        QVERIFY(dlg->CommonDialog1.FileName.isEmpty());
        // The bytes read at the start are dropped too, so a reopened dialog cannot send the
        // earlier file.
        QVERIFY(dlg->FileData.isEmpty());
        QCOMPARE(dlg->State(), RunState::Ready);
    }
};

// The widgets need a full QApplication, which this macro creates.
QTEST_MAIN(tst_CycFile)
#include "tst_cycfile.moc"
