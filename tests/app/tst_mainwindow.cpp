// The main window as designed: controls, places, captions, menus, focus order, the
// status bar's handlers and the encoding-mode menu.
#include "support/LoopbackLink.h"
#include "support/TestSupport.h"

#include "platform/StatusBar.h"
#include "platform/Twips.h"
#include "platform/IntervalTimer.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"
#include "transfer/EncodingMenu.h"
#include "transfer/StatusCounters.h"
#include "platform/IpAddressEdit.h"
#include "codec/Encoding.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

// Builds a fresh frmMain in each test, so no state passes from one test to the next, and reaches
// into it through ui(), connection(), counters() and encodingMenu(). Tests of the design state
// leave the window unshown; those that follow the focus or send keys show it first and wait until
// it is exposed or active. A slot ending in _data fills a table, and Qt Test runs the slot of the
// same name once for each row. Signals, actions and key events drive the window, and the effects
// are read back from its widgets and counters.
class tst_MainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every control's place (twips, relative to its container), container and caption.
    void controls_data()
    {
        // The QRect in "place" is only a carrier for four numbers in twips; controls() converts
        // them to pixels. "name" is both the row's tag and the object name looked up, so the two
        // cannot drift apart.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        auto row = [](const char *name, const char *parent, int l, int t, int w, int h, const QString &caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << QRect(l, t, w, h)
                                << caption;
        };
        const QString deco = QStringLiteral("|iiiii|");
        row("Frame1", "ClientArea", 120, 120, 2055, 3375, deco);
        row("Frame3", "ClientArea", 120, 3440, 2055, 495, {});
        row("FrameSend", "ClientArea", 120, 4000, 2055, 1660, {});
        row("Frame4", "ClientArea", 2280, 0, 6375, 5655, {});
        row("CheckInterval", "ClientArea", 2400, 3960, 1575, 255, QStringLiteral("自动发送(ms)"));
        row("TxtInterval", "ClientArea", 3720, 3960, 615, 285, QStringLiteral("1000"));
        row("FrameMode", "Frame1", 120, 240, 1815, 975, QStringLiteral("通讯模式"));
        row("Frame6", "Frame1", 120, 1320, 1815, 1575, QStringLiteral("设置"));
        row("CmdOpenPort", "Frame1", 840, 2940, 975, 360, QStringLiteral("连接网络"));
        row("OptionTCPC", "FrameMode", 240, 240, 1335, 200, QStringLiteral("TCP Client"));
        row("OptionTCPS", "FrameMode", 240, 480, 1335, 200, QStringLiteral("TCP Server"));
        row("OptionUDP", "FrameMode", 240, 720, 1335, 200, QStringLiteral("UDP"));
        row("Label1", "Frame6", 100, 240, 1215, 255, QStringLiteral("远程主机"));
        row("ipHost", "Frame6", 100, 480, 1620, 300, {});
        row("Label2", "Frame6", 100, 900, 735, 255, QStringLiteral("远程端口"));
        row("ComboPort", "Frame6", 900, 840, 840, 315, QStringLiteral("1234"));
        row("Label3", "Frame6", 100, 1230, 735, 255, QStringLiteral("本地端口"));
        row("ComboPortLocal", "Frame6", 900, 1200, 840, 315, QStringLiteral("1000"));
        row("CmdClearR", "Frame3", 360, 180, 1335, 240, QStringLiteral("清空接收区"));
        row("Frame2", "FrameSend", 0, 0, 2055, 765, deco);
        row("Frame7", "FrameSend", 0, 700, 2055, 495, {});
        row("CmdExit", "FrameSend", 480, 1240, 1095, 360, QStringLiteral("退出"));
        row("Check1", "Frame2", 200, 240, 735, 375, QStringLiteral("实时发送"));
        row("CmdSend", "Frame2", 900, 240, 975, 360, QStringLiteral("手动发送"));
        row("CmdClearS", "Frame7", 360, 180, 1335, 255, QStringLiteral("清空发送区"));
        row("LabelR", "Frame4", 0, 120, 6375, 255, QStringLiteral("数据接收区  "));
        row("CheckRecv", "Frame4", 4320, 160, 1935, 195, QStringLiteral("十六进制显示"));
        row("TxtRecv", "Frame4", 0, 360, 6375, 3540, {});
        row("LabelS", "Frame4", 0, 3960, 6375, 255, QStringLiteral("数据发送区  "));
        row("CheckSend", "Frame4", 4320, 4000, 1935, 195, QStringLiteral("十六进制发送"));
        row("TxtSend", "Frame4", 0, 4200, 6375, 1455, {});
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        frmMain w; // never shown: the design state, before any layout pass
        auto *c = w.findChild<QWidget *>(name);
        QVERIFY2(c, qPrintable(name));
        // A geometry is relative to the parent, so the place below means nothing unless the
        // control sits in the right container; that is checked first.
        QCOMPARE(c->parentWidget()->objectName(), parent);
        // TwRect divides each of the four numbers by 15 and rounds it on its own. OptionTCPC at
        // 240, 240, 1335, 200 must be at 16, 16 and measure 89 by 13, since 200 / 15 = 13.33. The
        // comparison is exact in pixels, so a new design measure must be entered in twips that
        // round to the pixels wanted.
        QCOMPARE(c->geometry(), TwRect(place.x(), place.y(), place.width(), place.height()));
        QCOMPARE(c->accessibleDescription(), name);
        // ComboPortLocal may be disabled because not every mode uses it: the Tab walk in TCP
        // Client mode passes over it. Any other listed control that starts disabled fails here.
        QVERIFY(c->isEnabled() || name == QLatin1String("ComboPortLocal"));
        QCOMPARE(captionOf(c), caption);
    }

    void comboListsAndTextBoxes()
    {
        frmMain w;
        QStringList remote, local;
        for (int i = 0; i < w.ui().ComboPort->count(); ++i)
            remote << w.ui().ComboPort->itemText(i);
        for (int i = 0; i < w.ui().ComboPortLocal->count(); ++i)
            local << w.ui().ComboPortLocal->itemText(i);
        // The lists are compared entry by entry, so their order counts as well as their contents.
        // Split at single spaces, this gives 12 ports; a doubled space in the literal would add an
        // empty entry.
        QCOMPARE(remote, QStringLiteral("1020 1021 1022 1023 1024 1025 1026 1027 1028 1029 1030 1234").split(u' '));
        // The literal is joined from two parts, and the space that ends the first keeps 1027 and
        // 1028 apart. The local list is 1000 to 1005 followed by the 12 remote ports.
        QCOMPARE(local, QStringLiteral("1000 1001 1002 1003 1004 1005 1020 1021 1022 1023 1024 1025 1026 1027 "
                                       "1028 1029 1030 1234")
                            .split(u' '));
        QVERIFY(w.ui().ComboPort->isEditable());
        QVERIFY(w.ui().ComboPortLocal->isEditable());
        // The visible labels end in two spaces ("数据接收区  "); the spoken names must not.
        QCOMPARE(w.ui().TxtRecv->accessibleName(), QStringLiteral("数据接收区"));
        QCOMPARE(w.ui().TxtSend->accessibleName(), QStringLiteral("数据发送区"));
        QCOMPARE(w.ui().ComboPort->accessibleName(), QStringLiteral("远程端口"));
    }

    void menus()
    {
        frmMain w;
        QStringList top;
        for (QAction *a : w.menuBar()->actions())
            top << a->text();
        // The outer parentheses are needed: without them the preprocessor would take the commas
        // inside the braces as separators between QCOMPARE's arguments.
        QCOMPARE(top, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("工具(&T)"), QStringLiteral("编码方式"),
                                   QStringLiteral("关于(&A)")}));
        QVERIFY(!w.ui().about->menu()); // a command on the bar itself
        auto captions = [](QMenu *m) {
            QStringList l;
            for (QAction *a : m->actions())
                l << a->text();
            return l;
        };
        QCOMPARE(captions(w.ui().file), QStringList{QStringLiteral("退出(&X)")});
        QCOMPARE(captions(w.ui().tool), (QStringList{QStringLiteral("设置Orvix(&C)"), QStringLiteral("发送文件(&S)"),
                                                QStringLiteral("循环发送(&R)")}));
        QCOMPARE(captions(w.ui().repeatSendMenu), (QStringList{QStringLiteral("字符串"), QStringLiteral("文件")}));
        QCOMPARE(captions(w.ui().CodeMode), (QStringList{QStringLiteral("GB"), QStringLiteral("Unicode")}));
        QVERIFY(!w.ui().config->isEnabled());
        QVERIFY(!w.ui().sending->isEnabled());
        QVERIFY(!w.ui().repeatSend->isEnabled());
        // The letters marked with & in the captions are menu mnemonics and do not count as
        // shortcuts, so a caption such as 退出(&X) still passes here.
        for (QAction *a : {w.ui().exit, w.ui().config, w.ui().sending, w.ui().strData, w.ui().fileData, w.ui().GBCode, w.ui().Unicode, w.ui().about})
            QVERIFY(a->shortcut().isEmpty());
    }

    void timers()
    {
        frmMain w;
        QCOMPARE(w.ui().Timer1->Interval(), 100);
        QCOMPARE(w.ui().Timer2->Interval(), 1000);
        QCOMPARE(w.ui().Timer3->Interval(), 0);
        // No timer may run in a window just built. Timer1 is started later by a click on status
        // panel 4, as panelFourResetsAndSpringsBack() checks.
        QVERIFY(!w.ui().Timer1->Enabled() && !w.ui().Timer2->Enabled() && !w.ui().Timer3->Enabled());
        QCOMPARE(w.ui().CommonDialog1.DialogTitle, QStringLiteral("请选择文件"));
    }

    void focusOrder()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window's own focusWidget() is asked, not QApplication's: it tells which child holds
        // the focus within the window even if the window is only exposed and not active.
        QCOMPARE(w.focusWidget(), w.ui().PicState);
        // This is the whole chain, with every option button and the local port in it, whatever the
        // mode. The stops a user really meets are fewer; tabCycle() covers those.
        const char *order[] = {"PicState", "CmdOpenPort", "OptionTCPC", "OptionTCPS", "OptionUDP",
                               "ComboPortLocal", "ComboPort", "ipHost", "TxtRecv", "TxtSend", "CmdClearR",
                               "CmdExit", "Check1", "CmdSend", "CmdClearS", "CheckRecv", "CheckSend",
                               "TxtInterval", "CheckInterval"};
        // Each control's next focus stop (skipping the inner parts of composite controls).
        for (size_t i = 0; i + 1 < std::size(order); ++i) {
            QWidget *from = w.findChild<QWidget *>(QString::fromLatin1(order[i]));
            QWidget *to = w.findChild<QWidget *>(QString::fromLatin1(order[i + 1]));
            QWidget *next = from->nextInFocusChain();
            // The focus chain is a ring, so a walk that finds nothing comes back to "from" and
            // ends there. Only the inner parts of "from" and widgets that do not take Tab are
            // skipped; an unexpected Tab stop between the two controls ends the walk early and
            // fails the check.
            while (next != to && next != from && (from->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
                next = next->nextInFocusChain();
            // A composite control may hand its focus to a part of itself, so the proxy is what the
            // chain has to reach.
            if (to->focusProxy())
                to = to->focusProxy();
            // Three arrivals count: the control itself, a widget inside it, or a widget that
            // passes its focus on to it.
            QVERIFY2(next == to || to->isAncestorOf(next) || (next->focusProxy() == to),
                     qPrintable(QString::fromLatin1(order[i]) + QStringLiteral(" -> ") + next->objectName()));
        }
    }

    // The whole Tab cycle as the user walks it, forwards and backwards, from the focus the
    // window opens with. Disabled controls are passed over; the mode group is one stop, the
    // selected option button. Nothing is opened.
    void tabCycle_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("stops");
        const QString common = QStringLiteral("ipHost TxtRecv TxtSend CmdClearR CmdExit Check1 CmdSend CmdClearS "
                                              "CheckRecv CheckSend TxtInterval CheckInterval");
        // The 4 leading stops and the 12 common ones make 16. ComboPortLocal is left out because
        // it is disabled in this mode; the UDP row has it and so has 17. The space that ends each
        // leading part keeps ComboPort and ipHost apart when the string is split.
        QTest::newRow("TCP Client") << "OptionTCPC"
                                    << (QStringLiteral("PicState CmdOpenPort OptionTCPC ComboPort ") + common).split(u' ');
        QTest::newRow("UDP") << "OptionUDP"
                             << (QStringLiteral("PicState CmdOpenPort OptionUDP ComboPortLocal ComboPort ") + common)
                                    .split(u' ');
    }

    void tabCycle()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, stops);
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.findChild<QAbstractButton *>(mode)->setChecked(true);
        w.show();
        // Keys follow the application's focus widget, which exists only while a window is active,
        // so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ui().PicState->setFocus(Qt::OtherFocusReason);
        // A QPlainTextEdit types a tab character on Tab unless told to change the focus instead.
        // The text of both boxes is kept to show that the walks, which pass through them, left
        // nothing behind.
        const QString before = w.ui().TxtRecv->toPlainText() + w.ui().TxtSend->toPlainText();
        QCOMPARE(tabWalk(stops, stops.size(), true), tabCycleOf(stops, true));
        QCOMPARE(tabWalk(stops, stops.size(), false), tabCycleOf(stops, false));
        QCOMPARE(w.ui().TxtRecv->toPlainText() + w.ui().TxtSend->toPlainText(), before); // no tab typed
    }

    // Inside the mode group the arrow keys move the selection; Tab then leaves from it.
    void arrowsMoveInModeGroup()
    {
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ui().OptionTCPC->setFocus(Qt::OtherFocusReason);
        // Down moves the focus and the check mark together, as Qt does for option buttons that
        // exclude each other.
        QTest::keyClick(w.ui().OptionTCPC, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.ui().OptionTCPS);
        QVERIFY(w.ui().OptionTCPS->isChecked());
        QTest::keyClick(w.ui().OptionTCPS, Qt::Key_Tab);
        // OptionUDP comes next in the focus chain but must be skipped, since the group is a single
        // stop. Arriving at ComboPortLocal also shows that it is enabled in TCP Server mode.
        QCOMPARE(QApplication::focusWidget(), w.ui().ComboPortLocal);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. Going back must land on the
        // checked button, not on OptionUDP, the nearest one in the chain.
        QTest::keyClick(w.ui().ComboPortLocal, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.ui().OptionTCPS);
    }

    // Reached by Tab from the remote port, the host entry takes an address typed over the
    // design value as typed.
    void typedHostAfterTab()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ui().ComboPort->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The entry is made of separate fields and the focus moves on while an address is typed.
        // Sending all nine characters in one call would put them all into the first field.
        for (QChar c : QStringLiteral("127.0.0.1")) // each key to where the focus is then
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QCOMPARE(w.ui().ipHost->Text(), QStringLiteral("127.0.0.1"));
        // One Tab must leave the whole entry from whichever field the typing ended in.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ui().TxtRecv);
        // From a later field, Shift+Tab leaves the entry too, back to the remote port.
        w.ui().ipHost->field(3)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.ui().ComboPort);
        w.ui().ipHost->field(2)->setFocus(Qt::MouseFocusReason);
        // Field 2 is not the last one, so this shows that Tab goes straight out of the entry and
        // does not step to field 3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ui().TxtRecv);
    }

    // With the caret in any field of the host entry, select all (Ctrl+A or the context menu)
    // and an address typed over it give exactly that address, and the link goes there: to
    // a peer listening on 127.0.0.1 only.
    void hostTypedOverSelectAll_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("menu");
        // Fields count from 0 and row names from 1, so f = 1 gives "Ctrl+A in field 2". Three
        // fields and two ways of selecting make six rows; the first field is not among them.
        for (int f = 1; f < 4; ++f) {
            QTest::addRow("Ctrl+A in field %d", f + 1) << f << false;
            QTest::addRow("menu in field %d", f + 1) << f << true;
        }
    }

    void hostTypedOverSelectAll()
    {
        QFETCH(int, field);
        QFETCH(bool, menu);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.ui().ipHost->field(field), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.ui().ipHost->field(field));
        if (menu)
            QVERIFY(clickContextMenuEntry(QApplication::focusWidget(), QStringLiteral("select-all")));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (QChar c : QStringLiteral("127.0.0.1")) // each key to where the focus is then
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        // This holds only if the selection covered all the fields. Had it covered just the clicked
        // one, 127 would have gone into that field and the earlier fields would have kept their
        // old numbers.
        QCOMPARE(w.ui().ipHost->Text(), QStringLiteral("127.0.0.1"));

        QTcpServer peer;
        QVERIFY(connectAsClient(w, peer));
        // The right text in the entry does not prove that the link used it, so the socket's own
        // host is checked after the connection is made.
        QCOMPARE(w.ui().Winsock1->RemoteHost(), QStringLiteral("127.0.0.1"));
    }

    // A five-digit port (a peer's, a system-chosen one) shows whole in the narrow port boxes.
    void portBoxesShowFiveDigits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("ComboPort") << "ComboPort";
        QTest::newRow("ComboPortLocal") << "ComboPortLocal";
    }

    void portBoxesShowFiveDigits()
    {
        QFETCH(QString, box);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *c = w.findChild<QComboBox *>(box);
        // 840 twips are 56 pixels. The box must show the port at its design width, not by growing.
        QCOMPARE(c->width(), Tw(840));
        // The local port box can be disabled, depending on the mode; both boxes are measured
        // enabled.
        c->setEnabled(true);
        c->setEditText(QStringLiteral("65535"));
        QLineEdit *e = c->lineEdit();
        e->setCursorPosition(0);
        // The caret's rectangle tells where the text begins inside the line edit, and after the
        // move to the end, where it stops.
        const int start = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        e->end(false);
        const int end = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // Unscrolled: the caret at the end is a whole text's width from the start.
        const int whole = e->fontMetrics().horizontalAdvance(QStringLiteral("65535"));
        // A line edit scrolls to keep the caret in view. If a text of 35 pixels had room for only
        // 28, the caret could move at most 28 and the difference of 7 would fail. One pixel is
        // allowed for rounding.
        QVERIFY2(qAbs(end - start - whole) <= 1, qPrintable(QStringLiteral("%1 for %2").arg(end - start).arg(whole)));
        QVERIFY(start >= 0);
        QVERIFY2(end < e->width(), qPrintable(QStringLiteral("%1 of %2").arg(end).arg(e->width())));
    }

    // What a screen reader hears: group names that say what they hold, the lamp's state,
    // and a press action on the two status panels that act on a click.
    void screenReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        // The visible captions of Frame1 and Frame2 are "|iiiii|", which says nothing when read
        // aloud, so their spoken names have to be set apart from the captions.
        QTest::newRow("Frame1") << "Frame1" << "网络连接";
        QTest::newRow("FrameMode") << "FrameMode" << "通讯模式";
        QTest::newRow("Frame6") << "Frame6" << "设置";
        QTest::newRow("Frame2") << "Frame2" << "发送";
        QTest::newRow("PicState") << "PicState" << "状态：空闲";
    }

    void screenReader()
    {
        QFETCH(QString, name);
        frmMain w;
        auto *c = w.findChild<QWidget *>(name);
        QVERIFY(c);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
        QVERIFY(a);
        // QTEST fetches the expected value from the named column itself, which is why only "name"
        // is fetched above.
        QTEST(a->text(QAccessible::Name), "accessibleName");
        QCOMPARE(a->text(QAccessible::Description), name);
    }

    void lampStateAnnounced()
    {
        frmMain w;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w.ui().PicState);
        // The same interface is asked after each change of the lamp, so the name has to follow the
        // state and not be fixed when the interface is made.
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("状态：空闲"));
        w.connection().showLamp(2);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("状态：活动"));
        w.connection().showLamp(1);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("状态：空闲"));
    }

    void panelsPressedByAssistiveTools()
    {
        MsgRecorder rec;
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Taken before the interfaces are asked for, so the comparison at the end can show that
        // offering a press action did not turn the panels into Tab stops.
        const Qt::FocusPolicy before1 = w.ui().StatusBar1->panel(1)->focusPolicy();
        const Qt::FocusPolicy before4 = w.ui().StatusBar1->panel(4)->focusPolicy();
        w.connection().setStatusText(QStringLiteral("本地IP：127.0.0.1 无连接"));
        QAccessibleInterface *one = QAccessible::queryAccessibleInterface(w.ui().StatusBar1->panel(1));
        QVERIFY(one && one->actionInterface());
        QVERIFY(one->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(one->text(QAccessible::Name), QStringLiteral("本地IP：127.0.0.1 无连接"));
        // Pressing must do what a click on panel 1 does: show its text once as a message.
        one->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(rec.messages, QStringList{QStringLiteral("本地IP：127.0.0.1 无连接")});

        w.counters().addReceived(5);
        w.counters().refreshRecvPanel();
        QAccessibleInterface *four = QAccessible::queryAccessibleInterface(w.ui().StatusBar1->panel(4));
        QVERIFY(four && four->actionInterface());
        QCOMPARE(four->role(), QAccessible::Button);
        QCOMPARE(four->text(QAccessible::Name), QStringLiteral("计数器清零"));
        four->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.counters().recvTotal(), 0);
        QCOMPARE(w.ui().StatusBar1->panelText(2), QStringLiteral("收到:0"));
        // The panel springs back some time after the press, so the test waits, for up to 3
        // seconds, before it looks at the frame.
        QVERIFY(waitFor([&] { return w.ui().StatusBar1->panel(4)->bevel() == StatusPanel::Raised; }, 3000));
        // Neither look nor Tab order changes.
        QCOMPARE(w.ui().StatusBar1->panel(1)->focusPolicy(), before1);
        QCOMPARE(w.ui().StatusBar1->panel(4)->focusPolicy(), before4);
        QCOMPARE(w.ui().StatusBar1->panel(4)->frameShadow(), QFrame::Raised);
    }

    void panelOneShowsItsWholeText()
    {
        MsgRecorder rec;
        frmMain w;
        const QString text = QStringLiteral("正在连接到 127.0.0.1：1234 and a long tail that the panel cuts off");
        w.connection().setStatusText(text);
        // Emitting the signal runs the window's handler directly, so the window need not be shown
        // or clicked.
        Q_EMIT w.ui().StatusBar1->panelClick(1);
        QCOMPARE(rec.messages, QStringList{text});
        Q_EMIT w.ui().StatusBar1->panelClick(2);
        Q_EMIT w.ui().StatusBar1->panelClick(3);
        Q_EMIT w.ui().StatusBar1->panelClick(5);
        // Still one message: clicks on panels 2, 3 and 5 show nothing.
        QCOMPARE(rec.messages.size(), 1);
    }

    void panelFourResetsAndSpringsBack()
    {
        MsgRecorder rec;
        frmMain w;
        w.counters().addReceived(7);
        w.counters().refreshRecvPanel();
        // No refresh follows this call, unlike the received count above, yet panel 3 must already
        // read 9.
        w.counters().addSent(9);
        QCOMPARE(w.ui().StatusBar1->panelText(2), QStringLiteral("收到:7"));
        QCOMPARE(w.ui().StatusBar1->panelText(3), QStringLiteral("发送:9"));
        QCOMPARE(w.ui().StatusBar1->panel(4)->bevel(), StatusPanel::Raised);
        Q_EMIT w.ui().StatusBar1->panelClick(4);
        QCOMPARE(w.counters().recvTotal(), 0);
        QCOMPARE(w.counters().sendTotal(), 0);
        QCOMPARE(w.ui().StatusBar1->panelText(2), QStringLiteral("收到:0"));
        QCOMPARE(w.ui().StatusBar1->panelText(3), QStringLiteral("发送:0"));
        // No events are processed between the click and this check, so the timer cannot have
        // raised the panel again yet.
        QCOMPARE(w.ui().StatusBar1->panel(4)->bevel(), StatusPanel::Inset);
        QVERIFY(w.ui().Timer1->Enabled());
        QVERIFY(waitFor([&] { return w.ui().StatusBar1->panel(4)->bevel() == StatusPanel::Raised; }, 3000));
        // Timer1 has to stop once the panel is raised, or it would go on firing until the next
        // click.
        QVERIFY(!w.ui().Timer1->Enabled());
        QVERIFY(rec.messages.isEmpty());
    }

    // The four-state check-mark machine of the encoding menu, driven through the actions.
    void encodingMenu_data()
    {
        // Clicking a checked entry clears its mark and leaves the mode alone; clicking an
        // unchecked one marks it, clears the other and sets its mode. The four states are GB
        // marked, Unicode marked, and no mark with mode 0 or 1. Two clicks from each give eight
        // rows, besides the start.
        QTest::addColumn<QString>("clicks"); // G = GBCode, U = Unicode
        QTest::addColumn<bool>("gbChecked");
        QTest::addColumn<bool>("unicodeChecked");
        QTest::addColumn<int>("mode");
        QTest::newRow("start") << "" << true << false << 0;
        QTest::newRow("GB checked, click GB") << "G" << false << false << 0;
        QTest::newRow("GB checked, click Unicode") << "U" << false << true << 1;
        QTest::newRow("Unicode checked, click GB") << "UG" << true << false << 0;
        QTest::newRow("Unicode checked, click Unicode") << "UU" << false << false << 1;
        QTest::newRow("none checked mode 0, click GB") << "GG" << true << false << 0;
        QTest::newRow("none checked mode 0, click Unicode") << "GU" << false << true << 1;
        // The first U marks Unicode and sets mode 1, the second clears the mark but keeps mode 1,
        // and G then marks GB and sets mode 0.
        QTest::newRow("none checked mode 1, click GB") << "UUG" << true << false << 0;
        QTest::newRow("none checked mode 1, click Unicode") << "UUU" << false << true << 1;
    }

    void encodingMenu()
    {
        QFETCH(QString, clicks);
        frmMain w;
        // A window starts in GB mode.
        QCOMPARE(w.encodingMenu().encodeMode(), Encoding::GB);
        // trigger() acts as a choice from the menu does, without opening it, and the marks carry
        // over from one click to the next.
        for (QChar c : clicks)
            (c == u'G' ? w.ui().GBCode : w.ui().Unicode)->trigger();
        QTEST(w.ui().GBCode->isChecked(), "gbChecked");
        QTEST(w.ui().Unicode->isChecked(), "unicodeChecked");
        QTEST(int(w.encodingMenu().encodeMode()), "mode");
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
