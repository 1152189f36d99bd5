// The cyclic string sender on a real offscreen dialog over a real main window, sending to
// a loopback peer.
#include "support/LoopbackLink.h"
#include "support/RepeatDialogFixture.h"

#include "platform/StatusBar.h"
#include "platform/Twips.h"
#include "platform/IntervalTimer.h"
#include "app/frmMain.h"
#include "transfer/EncodingMenu.h"
#include "transfer/StatusCounters.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "dialogs/RepeatRun.h"
#include "dialogs/frmSendStr.h"
#include "transfer/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <limits>
#include <memory>

using RunState = RepeatDialog::RunState;

namespace {

// What the status label shows over a run of five. The last send ends on the finished text, so
// "5/5" is not among the labels.
const QStringList FiveLabels{QStringLiteral("1/5"), QStringLiteral("2/5"), QStringLiteral("3/5"),
                             QStringLiteral("4/5"), QStringLiteral("发送完毕！")};

} // namespace

class tst_SendStr : public QObject, RepeatDialogFixture<frmSendStr> {
    Q_OBJECT

private:
    // Callers set the fields first and don't click start themselves. A true result says only that
    // the run stopped, finished or halted, so each caller checks State() afterwards.
    bool runToEnd(int timeoutMs = 10000) { return runUntilStopped(dlg->CmdStartStr, timeoutMs); }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row as well as every plain test, so each
    // row gets its own window and dialog, and totals or messages can't leak from one row into the
    // next.
    void init() { openWindowAndDialog(); }
    void cleanup() { closeWindowAndDialog(); }

    void designPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        // Left, top, width and height in twips, relative to the parent named in the row: Label1 at
        // 120, 360 is measured from Frame2, not from the form.
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        const QString form = QStringLiteral("frmSendStr");
        QTest::newRow("Frame1") << "Frame1" << form << QRect(120, 120, 2895, 2415) << "循环发送的字符串";
        QTest::newRow("TxtCycStr") << "TxtCycStr" << "Frame1" << QRect(120, 360, 2655, 1935) << "";
        QTest::newRow("Frame2") << "Frame2" << form << QRect(3120, 120, 2295, 1215) << "参数设置";
        QTest::newRow("Label1") << "Label1" << "Frame2" << QRect(120, 360, 735, 255) << "时间间隔";
        QTest::newRow("TxtInterval") << "TxtInterval" << "Frame2" << QRect(960, 345, 735, 285) << "1000";
        QTest::newRow("Label2") << "Label2" << "Frame2" << QRect(1800, 360, 375, 255) << "毫秒";
        QTest::newRow("Label3") << "Label3" << "Frame2" << QRect(120, 840, 855, 255) << "发送次数";
        QTest::newRow("TxtCount") << "TxtCount" << "Frame2" << QRect(960, 825, 735, 285) << "5";
        QTest::newRow("Label4") << "Label4" << "Frame2" << QRect(1800, 840, 255, 255) << "次";
        QTest::newRow("ProgressBar1") << "ProgressBar1" << form << QRect(3240, 1440, 2055, 255) << "";
        QTest::newRow("LblStatus") << "LblStatus" << form << QRect(3360, 1800, 1815, 255) << "准备发送...";
        QTest::newRow("CmdStartStr") << "CmdStartStr" << form << QRect(3120, 2160, 975, 375) << "开始发送";
        QTest::newRow("Command2") << "Command2" << form << QRect(4320, 2160, 975, 375) << "退出";
    }

    void designPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // Looked up by object name, so renaming a control breaks its row here. The null check must
        // come before the geometry is read.
        auto *c = dlg->findChild<QWidget *>(name);
        QVERIFY(c);
        QTEST(c->parentWidget()->objectName(), "parent");
        QCOMPARE(c->geometry(), TwRect(twips.x(), twips.y(), twips.width(), twips.height()));
        QTEST(captionOf(c), "text");
        // The object name is also published as the accessible description, so the two have to
        // change together.
        QCOMPARE(c->accessibleDescription(), name);
    }

    void designSettings()
    {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("循环发送字符串"));
        QCOMPARE(dlg->parentWidget(), w.get());
        QCOMPARE(dlg->size(), QSize(Tw(5520), Tw(2670)));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
        const Qt::WindowFlags f = dlg->windowFlags();
        // The window type is a multi-bit value inside the flags, so it is masked out and compared
        // whole; testing single bits would also match other types.
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QVERIFY(f & Qt::WindowCloseButtonHint);
        QVERIFY(!dlg->windowIcon().isNull());

        QCOMPARE(dlg->TxtInterval->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(dlg->TxtCount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(dlg->LblStatus->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(dlg->TxtInterval->maxLength(), 5);
        QCOMPARE(dlg->TxtCycStr->font().pointSizeF(), 9.75);
        QCOMPARE(dlg->TxtCycStr->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(dlg->TxtCycStr->accessibleName(), QStringLiteral("循环发送的字符串"));
        QCOMPARE(dlg->TxtInterval->accessibleName(), QStringLiteral("时间间隔"));
        QCOMPARE(dlg->TxtCount->accessibleName(), QStringLiteral("发送次数"));
        QCOMPARE(dlg->ProgressBar1->accessibleName(), QStringLiteral("发送进度"));
        const QStringList stops{"TxtCycStr", "TxtInterval", "TxtCount", "CmdStartStr", "Command2"};
        // focusWidget() follows the active window, so the focus and Tab checks below mean nothing
        // until activation has really happened.
        dlg->activateWindow();
        QVERIFY(waitFor([&] { return QApplication::activeWindow() == dlg.get(); }));
        QCOMPARE(QApplication::focusWidget(), dlg->TxtCycStr);
        // Walks the whole ring of stops forwards and then backwards. The order in the list is the
        // expected tab order, starting at the text box that has the focus when the dialog opens.
        QCOMPARE(tabWalk(stops, stops.size(), true), tabCycleOf(stops, true));
        QCOMPARE(tabWalk(stops, stops.size(), false), tabCycleOf(stops, false));
        QCOMPARE(dlg->TxtCycStr->toPlainText(), QString()); // Tab typed nothing
        // QDialog passes Enter to a default button, and an autoDefault button becomes the default
        // when it gets the focus. With both off, Enter in a line edit does not start a run.
        QVERIFY(!dlg->CmdStartStr->isDefault() && !dlg->CmdStartStr->autoDefault());

        // The timer still has its own 100 here although the field says 1000: the field's text
        // reaches the timer only when a run starts, as startInput checks.
        QCOMPARE(dlg->Timer1->Interval(), 100);
        QVERIFY(!dlg->Timer1->Enabled());
        // The bar's design range of 100 has nothing to do with the count of 5 in the field; the
        // first start replaces it.
        QCOMPARE(dlg->Run.Max, 100.0f);
        QCOMPARE(dlg->Run.Value, 0.0f);
        QCOMPARE(dlg->ProgressBar1->value(), 0);
        QCOMPARE(dlg->RemainCount(), 0);
        QCOMPARE(dlg->State(), RunState::Ready);
    }

    // The dialog's right edge lines up with the main window's and the tops match.
    void placement_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::newRow("left") << QRect(0, 0, 620, 460);
        QTest::newRow("middle") << QRect(140, 90, 700, 500);
        QTest::newRow("wide") << QRect(300, 200, 1100, 700);
    }

    void placement()
    {
        QFETCH(QRect, main);
        // The old dialog goes before the window moves, and the new one is made only once the new
        // geometry has arrived. A dialog made earlier would have been placed against the old
        // frame.
        dlg.reset();
        w->setGeometry(main);
        QVERIFY(waitFor([&] { return w->geometry() == main; }));
        makeDialog();
        const QRect owner = w->frameGeometry();
        const QRect mine = dlg->frameGeometry();
        // Frame rectangles are compared, so borders and title bars count. With an owner at left
        // 300 and 1100 wide, both sides must come to 1400, plus any border width.
        QCOMPARE(mine.left() + mine.width(), owner.left() + owner.width());
        QCOMPARE(mine.top(), owner.top());
        // Ties the real window to the plain calculation: the dialog must stand exactly where
        // placeAgainstRightEdge puts a dialog of this width.
        QCOMPARE(RepeatRun::placeAgainstRightEdge(owner, mine.width()), mine.topLeft());
    }

    // Count 5 at a short interval: five sends, labels 1/5..4/5 then "发送完毕！", and the
    // total grows by the bytes that left.
    void runOfFive_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("payload");    // one arrival; empty: nothing arrives
        QTest::addColumn<QStringList>("messages");
        // Two single-byte letters and one double-byte character make 4 bytes, so the five sends
        // add 20 to the total.
        QTest::newRow("gb text") << false << false << QStringLiteral("AB中") << QByteArray("AB\xD6\xD0") << QStringList();
        // The total follows the bytes that left, whatever the counting rule gives them.
        QTest::newRow("gb wider than counted") << false << false << QStringLiteral("é한")
                                               << QByteArray("\xA8\xA6\x83\x36\x84\x33") << QStringList();
        // UTF-16 with the low byte first. The explicit length of 6 is needed because the literal
        // contains zero bytes, and a QByteArray made from the bare pointer would end after the
        // "A".
        QTest::newRow("unicode text") << false << true << QStringLiteral("AB中") << QByteArray("A\0B\0\x2D\x4E", 6)
                                      << QStringList();
        // Eight typed characters stand for three bytes, so five sends add 15, not 40.
        QTest::newRow("hex counts the bytes sent") << true << false << QStringLiteral("41 42 0a")
                                                   << QByteArray("AB\n") << QStringList();
        // The codec refuses every tick and nothing leaves, yet every tick counts.
        QTest::newRow("bad hex") << true << false << QStringLiteral("4G") << QByteArray()
                                 << QStringList(5, ModPubFun::MsgHexBad);
    }

    void runOfFive()
    {
        QFETCH(bool, hex);
        QFETCH(bool, unicode);
        QFETCH(QString, text);
        QFETCH(QByteArray, payload);
        // Only the rows that go out as GB text depend on this check; the hex and Unicode rows run
        // without it.
        if (!hex && !unicode)
            SKIP_UNLESS_GB_WRITES(text);
        // Being local, the link is destroyed when the test function returns, before cleanup()
        // closes the window it is connected to.
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        w->ui().CheckSend->setChecked(hex);
        // There is no counterpart for the GB rows, since a fresh window already sends in that
        // encoding.
        if (unicode)
            w->encodingMenu().Unicode_Click();
        dlg->TxtCycStr->setPlainText(text);
        dlg->TxtInterval->setText(QStringLiteral("5"));
        dlg->TxtCount->setText(QStringLiteral("5"));

        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Ready);
        QCOMPARE(labels, FiveLabels);
        QCOMPARE(dlg->LblStatus->text(), QStringLiteral("发送完毕！"));
        QCOMPARE(dlg->RemainCount(), 0);
        QCOMPARE(dlg->Run.Value, 5.0f);
        // Compared with the bar's own maximum and not with 5, so the check holds whatever scale
        // the bar uses.
        QCOMPARE(dlg->ProgressBar1->value(), dlg->ProgressBar1->maximum());
        QVERIFY(dlg->CmdStartStr->isEnabled());
        QTEST(rec->messages, "messages");

        const int arrivals = payload.isEmpty() ? 0 : 5;
        // The run can be over before the peer has read its last datagram, so arrivals are waited
        // for and only then compared.
        QVERIFY(waitFor([&] { return link.datagrams.size() >= arrivals; }));
        // Comparing whole lists proves that each send made one datagram of its own, with nothing
        // merged, split or lost.
        QCOMPARE(link.datagrams, QList<QByteArray>(arrivals, payload));
        QCOMPARE(w->counters().sendTotal(), 5 * qint32(payload.size()));
        QCOMPARE(w->ui().StatusBar1->panelText(3), QStringLiteral("发送:") + QString::number(5 * payload.size()));
        QCOMPARE(dlg->TxtCycStr->toPlainText(), text); // the hex send upper-cases a copy only
    }

    void haltWhenTheLinkDrops()
    {
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Tcp));
        dlg->TxtCycStr->setPlainText(QStringLiteral("ping"));
        dlg->TxtInterval->setText(QStringLiteral("10"));
        dlg->TxtCount->setText(QStringLiteral("1000"));
        dlg->CmdStartStr->click();
        QVERIFY(waitFor([&] { return link.stream.size() >= 3 * 4; }));
        link.drop();
        QVERIFY(waitFor([&] { return dlg->State() != RunState::Running; }));

        // The first tick after the drop halts the run, whichever it meets first: the link
        // already down (not ready), or the socket that has just seen the close but not yet
        // told the window (the send fails). Either way one halt message, and the failed send
        // is not counted.
        QCOMPARE(dlg->State(), RunState::Halted);
        const qsizetype halts = rec->messages.count(MsgNoConnection) + rec->messages.count(RepeatRun::MsgSendFailed);
        QCOMPARE(halts, qsizetype(1));
        const qint32 sends = 1000 - dlg->RemainCount();
        QVERIFY(sends >= 3 && sends < 1000);
        QCOMPARE(dlg->LblStatus->text(), QString::number(sends) + QStringLiteral("/1000"));
        QCOMPARE(dlg->Run.Value, float(sends));
        QCOMPARE(w->counters().sendTotal(), 4 * sends);
        QVERIFY(!dlg->CmdStartStr->isEnabled());
        QVERIFY(!dlg->Timer1->Enabled());

        // Halted for good: the start stays disabled and closing gives no transfer message.
        rec->clear();
        dlg->Command2->click();
        QVERIFY(!dlg->isVisible());
        QVERIFY(!rec->messages.contains(RepeatRun::MsgClosingDuringRun));
    }

    void noLinkHaltsAtTheFirstTick()
    {
        // No link is opened here and the count stays at its design value of 5. The first tick
        // finds no connection and halts before anything is sent, so all 5 remain and the label
        // keeps its opening text.
        dlg->TxtCycStr->setPlainText(QStringLiteral("x"));
        dlg->TxtInterval->setText(QStringLiteral("5"));
        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Halted);
        QCOMPARE(rec->messages, QStringList{MsgNoConnection});
        QCOMPARE(dlg->RemainCount(), 5);
        QCOMPARE(dlg->LblStatus->text(), QStringLiteral("准备发送..."));
        QCOMPARE(w->counters().sendTotal(), 0);
    }

    // Faults of a tick: the run halts with its message and nothing is counted that did not
    // leave.
    void tickFaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("totalBefore");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("arrivals");
        QTest::addColumn<qint32>("remain");
        QTest::addColumn<QString>("label");
        // 32768 characters are one more than a qint16 can count. The tick stops before sending:
        // nothing arrives, all 3 sends remain and the label is untouched.
        QTest::newRow("text too long to count") << QString(32768, u'A') << 0 << RepeatRun::MsgStringTooLong << 0 << 3
                                                << "准备发送...";
        // The total starts at 2147483644, and 4 more bytes would pass the qint32 maximum of
        // 2147483647 by one. The datagram has already left by then, so the send is counted as
        // "1/3" with 2 remaining, while the total keeps its old value.
        QTest::newRow("total cannot grow") << QStringLiteral("abcd") << std::numeric_limits<qint32>::max() - 3
                                           << RepeatRun::MsgTotalFull << 1 << 2 << "1/3";
    }

    void tickFaults()
    {
        QFETCH(QString, text);
        QFETCH(qint32, totalBefore);
        QFETCH(int, arrivals);
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        // Adds the difference that brings the total to the row's starting value; for a start of 0
        // that is nothing.
        QVERIFY(w->counters().addSent(totalBefore - w->counters().sendTotal()));
        dlg->TxtCycStr->setPlainText(text);
        dlg->TxtInterval->setText(QStringLiteral("5"));
        dlg->TxtCount->setText(QStringLiteral("3"));
        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Halted);
        QFETCH(QString, message);
        QCOMPARE(rec->messages, QStringList{message});
        QTEST(dlg->RemainCount(), "remain");
        QTEST(dlg->LblStatus->text(), "label");
        QCOMPARE(w->counters().sendTotal(), totalBefore);
        QVERIFY(waitFor([&] { return link.datagrams.size() >= arrivals; }));
        // The wait ends as soon as enough datagrams are there, so the exact size is compared again
        // to catch one too many.
        QCOMPARE(link.datagrams.size(), arrivals);
    }

    // Bad interval or count text is refused with our message; the dialog stays Ready.
    // Good text starts a run.
    void startInput_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");   // empty: the run starts
        const QString badI = RepeatRun::MsgBadInterval;
        const QString badC = RepeatRun::MsgBadCount;
        QTest::newRow("interval empty") << "" << "5" << badI;
        QTest::newRow("interval letters") << "abc" << "5" << badI;
        QTest::newRow("interval fraction") << "12.5" << "5" << badI;
        QTest::newRow("interval exponent") << "1e3" << "5" << badI;
        QTest::newRow("interval above 32767") << "32768" << "5" << badI;
        QTest::newRow("interval negative") << "-1" << "5" << badI;
        QTest::newRow("count empty") << "100" << "" << badC;
        QTest::newRow("count zero") << "100" << "0" << badC;
        QTest::newRow("count negative") << "100" << "-3" << badC;
        QTest::newRow("count above 32 bits") << "100" << "2147483648" << badC;
        QTest::newRow("count letters") << "100" << "5x" << badC;
        // The interval is read first and a refusal ends the start, so two bad fields still give a
        // single message.
        QTest::newRow("both bad: interval first") << "x" << "y" << badI;
        // 0 is accepted as an interval and the dialog goes to Running, with the start button
        // disabled like in any other run.
        QTest::newRow("interval 0 never ticks") << "0" << "1" << "";
        QTest::newRow("largest values") << "32767" << "2147483647" << "";
        QTest::newRow("blanks and sign") << " +20 " << " 7 " << "";
    }

    void startInput()
    {
        QFETCH(QString, interval);
        QFETCH(QString, count);
        QFETCH(QString, message);
        dlg->TxtInterval->setText(interval);
        dlg->TxtCount->setText(count);
        dlg->CmdStartStr->click();
        // A refused start must leave no trace: timer off, nothing remaining, and the bar's range
        // and label still at their design values.
        if (!message.isEmpty()) {
            QCOMPARE(rec->messages, QStringList{message});
            QCOMPARE(dlg->State(), RunState::Ready);
            QVERIFY(dlg->CmdStartStr->isEnabled());
            QVERIFY(!dlg->Timer1->Enabled());
            QCOMPARE(dlg->RemainCount(), 0);
            QCOMPARE(dlg->Run.Max, 100.0f);
            QCOMPARE(dlg->LblStatus->text(), QStringLiteral("准备发送..."));
            return;
        }
        QVERIFY(rec->messages.isEmpty());
        QCOMPARE(dlg->State(), RunState::Running);
        QVERIFY(!dlg->CmdStartStr->isEnabled());
        // The expected number comes from the same parser the dialog's rules are built on, so " +20
        // " has to reach the timer as 20. value() is sound here because these rows hold accepted
        // text only.
        QCOMPARE(dlg->Timer1->Interval(), RepeatRun::readInterval(interval).value());
        const qint32 n = RepeatRun::readCount(count).value();
        QCOMPARE(dlg->RemainCount(), n);
        // Both sides go through float, so the largest count compares equal even though 2147483647
        // is rounded to 2147483648.
        QCOMPARE(dlg->Run.Max, float(n));
        QCOMPARE(dlg->Run.Value, 0.0f);
        // The click is followed directly by these checks with no wait in between, so they see the
        // run before its first send.
        QCOMPARE(dlg->ProgressBar1->value(), 0);
    }

    // Every way of closing passes the same step: the message while a run is going, and
    // the run ends with the dialog.
    void closing_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("running");
        const char *ways[] = {"exit button", "close box", "Esc", "reject", "done"};
        // Five ways, each once with a run going and once without, make ten rows; the numbers match
        // the cases in closing().
        for (int k = 0; k < 5; ++k) {
            QTest::addRow("%s, running", ways[k]) << k << true;
            QTest::addRow("%s, ready", ways[k]) << k << false;
        }
    }

    void closing()
    {
        QFETCH(int, way);
        QFETCH(bool, running);
        if (running) {
            dlg->CmdStartStr->click(); // 1000 ms: no tick comes before the close
            QCOMPARE(dlg->State(), RunState::Running);
        }
        switch (way) {
        case 0: dlg->Command2->click(); break;
        case 1: dlg->close(); break;
        // The key goes to the text box, which has no use for Esc and lets it travel up to the
        // dialog, where QDialog turns it into reject().
        case 2: QTest::keyClick(dlg->TxtCycStr, Qt::Key_Escape); break;
        case 3: dlg->reject(); break;
        default: dlg->done(QDialog::Accepted); break;
        }
        QVERIFY(!dlg->isVisible());
        // Exactly one message while running. In QDialog close() leads to reject() and reject() to
        // done(), so a message given at more than one of these steps would appear twice.
        QCOMPARE(rec->messages, running ? QStringList{RepeatRun::MsgClosingDuringRun} : QStringList());
        QVERIFY(!dlg->Timer1->Enabled());
    }

    void restartAfterAFinishedRun()
    {
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        dlg->TxtCycStr->setPlainText(QStringLiteral("one"));
        dlg->TxtInterval->setText(QStringLiteral("5"));
        dlg->TxtCount->setText(QStringLiteral("2"));
        QVERIFY(runToEnd());
        QCOMPARE(dlg->State(), RunState::Ready);

        // Forgets the first run's labels, so that the later comparison covers the second run
        // alone.
        labels.clear();
        dlg->TxtCycStr->setPlainText(QStringLiteral("three"));
        dlg->TxtCount->setText(QStringLiteral("3"));
        dlg->CmdStartStr->click();
        QCOMPARE(dlg->LblStatus->text(), QStringLiteral("发送完毕！")); // until the first send
        QCOMPARE(dlg->Run.Max, 3.0f);
        QVERIFY(waitFor([&] { return dlg->State() != RunState::Running; }));
        QCOMPARE(labels, (QStringList{"1/3", "2/3", "发送完毕！"}));
        QVERIFY(waitFor([&] { return link.datagrams.size() >= 5; }));
        // Two sends of "one" and three of "three", in order: the restart takes the new text and
        // count. The total carries on across both runs, 6 + 15 = 21.
        QCOMPARE(link.datagrams, (QList<QByteArray>{"one", "one", "three", "three", "three"}));
        QCOMPARE(w->counters().sendTotal(), 2 * 3 + 3 * 5);
        QVERIFY(rec->messages.isEmpty());
    }

    void editingDuringARunChangesWhatFollows()
    {
        LoopbackLink link;
        QVERIFY(link.open(*w, LoopbackLink::Udp));
        dlg->TxtCycStr->setPlainText(QStringLiteral("a"));
        dlg->TxtInterval->setText(QStringLiteral("20"));
        dlg->TxtCount->setText(QStringLiteral("4"));
        dlg->CmdStartStr->click();
        // With 2 or fewer of 4 remaining, at least two sends have gone out with the old text
        // before it is changed.
        QVERIFY(waitFor([&] { return dlg->RemainCount() <= 2; }));
        dlg->TxtCycStr->setPlainText(QStringLiteral("bb"));
        QVERIFY(waitFor([&] { return dlg->State() != RunState::Running; }));
        QVERIFY(waitFor([&] { return link.datagrams.size() >= 4; }));
        QCOMPARE(link.datagrams.first(), QByteArray("a"));
        QCOMPARE(link.datagrams.last(), QByteArray("bb"));
        // How many sends still carry "a" depends on timing: a, a, bb, bb gives 6 bytes and a, a,
        // a, bb gives 5. The total is therefore compared with the bytes that arrived and not with
        // a fixed number.
        QCOMPARE(w->counters().sendTotal(), qint32(link.stream.size()));
    }

    // Opened from the menu: modal, owned by the main window, and every opening starts
    // from the design values, also when the same dialog is shown again.
    void everyOpeningIsFresh()
    {
        QStringList seen;
        int openings = 0;
        for (int k = 0; k < 2; ++k) {
            // Has to be queued before strData_Click(), which does not return until the modal
            // dialog is closed; the timer then fires inside the dialog's own event loop.
            QTimer::singleShot(0, w.get(), [&] {
                auto *d = qobject_cast<frmSendStr *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                ++openings;
                // A failed QVERIFY returns from this lambda only and leaves the dialog open; the
                // timer below then rejects it.
                QVERIFY(d->isModal());
                QCOMPARE(d->parentWidget(), w.get());
                seen << d->TxtCycStr->toPlainText() + u'|' + d->TxtInterval->text() + u'|' + d->TxtCount->text();
                // Leaves typed text and a changed interval behind, so a second opening that kept
                // anything would show it in seen.
                d->TxtCycStr->setPlainText(QStringLiteral("typed"));
                d->TxtInterval->setText(QStringLiteral("7"));
                d->CmdStartStr->click();
                d->Command2->click();
            });
            // A safety net so a dialog that failed to appear cannot hold the test.
            QTimer::singleShot(5000, w.get(), [] {
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->reject();
            });
            w->strData_Click();
        }
        // Guards against an opening where no frmSendStr was found: the lambda returns early then,
        // and seen alone would not say why it is short.
        QCOMPARE(openings, 2);
        QCOMPARE(seen, (QStringList{"|1000|5", "|1000|5"}));
        QCOMPARE(rec->messages, QStringList(2, RepeatRun::MsgClosingDuringRun));

        // The same dialog shown again.
        dlg->TxtCycStr->setPlainText(QStringLiteral("typed"));
        dlg->TxtCount->setText(QStringLiteral("9"));
        dlg->CmdStartStr->click();
        // Closing in the middle of a run is the hardest case for a reset: show() must bring back
        // the fields, the label, the state and the progress, not just the texts.
        dlg->close();
        dlg->show();
        QCOMPARE(dlg->TxtCycStr->toPlainText(), QString());
        QCOMPARE(dlg->TxtCount->text(), QStringLiteral("5"));
        QCOMPARE(dlg->LblStatus->text(), QStringLiteral("准备发送..."));
        QCOMPARE(dlg->State(), RunState::Ready);
        QCOMPARE(dlg->Run.Max, 100.0f);
        QCOMPARE(dlg->RemainCount(), 0);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the guiless one. The .moc include
// after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_SendStr)
#include "tst_sendstr.moc"
