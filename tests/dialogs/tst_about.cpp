// The About box: caption, notice year, position over the main window, the address opened
// through the desktop seam (never a real browser), keys and focus.
#include "support/AboutSeams.h"
#include "support/TestSupport.h"

#include "platform/IpAddressEdit.h"
#include "platform/Twips.h"
#include "app/frmMain.h"
#include "dialogs/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QAccessible>
#include <QtTest>
#include <memory>

class tst_About : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> main;
    QStringList opened;   // addresses handed to the desktop

    std::unique_ptr<frmAbout> shownBox()
    {
        auto box = std::make_unique<frmAbout>(main.get());
        box->show();
        box->activateWindow();
        // An owned window counts as active with its owner; wait until it has the keyboard.
        if (!waitFor([&] { return QApplication::activeWindow() == box.get(); }))
            qWarning("the About box did not become active");
        return box;
    }

private Q_SLOTS:
    void init()
    {
        opened.clear();
        AboutSeams::setOpenHook([this](const QString &address) { opened << address; });
        AboutSeams::setYearHook([] { return 2031; });
        rec = std::make_unique<MsgRecorder>();
        main = std::make_unique<frmMain>();
        main->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }

    void cleanup()
    {
        main.reset();
        rec.reset();
        AboutSeams::setOpenHook({});
        AboutSeams::setYearHook({});
    }

    void design()
    {
        frmAbout box(main.get());
        QCOMPARE(box.windowTitle(), QStringLiteral("About Brisklane(V1.9)"));
        QCOMPARE(box.size(), QSize(Tw(5655), Tw(1650)));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        const Qt::WindowFlags f = box.windowFlags();
        QVERIFY(f & Qt::WindowCloseButtonHint);
        QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(box.parentWidget(), main.get());

        QCOMPARE(box.picIcon->geometry(), TwRect(240, 240, 960, 960));
        QCOMPARE(box.picIcon->pixmap().size(), QSize(64, 64));
        QVERIFY(!frmAbout::logo().hasAlphaChannel());
        QCOMPARE(box.Label1->text(), QStringLiteral("Brisklane 1.9"));
        QVERIFY(!box.Label3->text().isEmpty());
        QCOMPARE(box.Label4->text(), QStringLiteral(BRISKLANE_WEB_ADDRESS));
        QCOMPARE(box.Label4->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xFF));
        QCOMPARE(box.Label4->textFormat(), Qt::PlainText);
        // Every text shows whole: the address label is at least its designed size and grows
        // to the right for a longer address, within the box.
        QCOMPARE(box.Label4->pos(), TwRect(1920, 1320, 0, 0).topLeft());
        QVERIFY(box.Label4->width() >= Tw(1935));
        QVERIFY(box.Label4->geometry().right() < box.width());
        for (QLabel *l : {box.Label1, box.Label2, box.Label3, box.Label4})
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
        for (QWidget *c : {static_cast<QWidget *>(box.picIcon), static_cast<QWidget *>(box.Label4)}) {
            QCOMPARE(c->cursor().shape(), Qt::UpArrowCursor);
            QVERIFY(!c->toolTip().isEmpty());
        }
        QCOMPARE(box.Label4->toolTip(), box.picIcon->toolTip());
        QCOMPARE(box.CmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(box.CmdOK->geometry(), TwRect(4080, 480, 1335, 375));
        QVERIFY(!box.CmdOK->isDefault());
        QVERIFY(!box.CmdOK->autoDefault());
        QCOMPARE(box.Line1->geometry(), QRect(Tw(120), Tw(1440), Tw(5550 - 120), 2));
        for (const char *name : {"picIcon", "Label1", "Label2", "Label3", "Label4", "CmdOK", "Line1"}) {
            QWidget *c = box.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(c, name);
            QCOMPARE(c->accessibleDescription(), QString::fromLatin1(name));
        }
    }

    void noticeYear_data()
    {
        QTest::addColumn<int>("year");   // 0: the system date
        QTest::newRow("2031") << 2031;
        QTest::newRow("system date") << 0;
    }

    void noticeYear()
    {
        QFETCH(int, year);
        if (year == 0)
            AboutSeams::setYearHook({});
        const int expected = year ? year : QDate::currentDate().year();
        // The designed notice ends with the start year, a blank and a full-width hyphen.
        QVERIFY(QRegularExpression(QStringLiteral("\\d{4} \uFF0D$")).match(frmAbout::noticeDesign()).hasMatch());
        frmAbout box(main.get());
        QCOMPARE(box.Label2->text(), frmAbout::noticeDesign() + QString::number(expected));
        QVERIFY(box.Label2->text().endsWith(QStringLiteral("\uFF0D") + QString::number(expected)));
    }

    void centredOn_data()
    {
        QTest::addColumn<QRect>("owner");   // outer rectangle, pixels
        QTest::addColumn<QSize>("box");     // outer size, pixels
        QTest::addColumn<QPoint>("at");

        // Left 3000, width 9000 twips: the box's left edge is 7500 less half its width.
        QTest::newRow("left 3000 width 9000") << QRect(200, 100, 600, 400) << QSize(380, 130) << QPoint(310, 235);
        // Half pixels come out rounded: 500 - 190.5 and 300 - 65.5.
        QTest::newRow("odd box") << QRect(200, 100, 600, 400) << QSize(381, 131) << QPoint(310, 235);
        // No adjustment for the screen's edges.
        QTest::newRow("off the top-left") << QRect(-500, -300, 600, 400) << QSize(380, 130) << QPoint(-390, -165);
        QTest::newRow("smaller owner") << QRect(0, 0, 100, 50) << QSize(380, 130) << QPoint(-140, -40);
    }

    void centredOn()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, box);
        QFETCH(QPoint, at);
        QCOMPARE(frmAbout::centredOn(owner, box), at);
    }

    void centredOverMainWindow_data()
    {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::newRow("moved") << QPoint(40, 30) << QPoint(180, 120);
        QTest::newRow("moved up and left") << QPoint(150, 100) << QPoint(10, 5);
    }

    void centredOverMainWindow()
    {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        // Each opening centres a fresh box on where the main window is at that moment.
        for (const QPoint &at : {first, second}) {
            main->move(at);
            QVERIFY(waitFor([&] { return main->frameGeometry().topLeft() == at; }));
            auto box = shownBox();
            const QRect m = main->frameGeometry();
            const QRect b = box->frameGeometry();
            // The box is placed before it has a frame, with the main window's frame allowance;
            // a window manager that frames the fixed box differently shifts it by half the
            // difference.
            const QSize slack = ((b.size() - box->size()) - (m.size() - main->size())) / 2;
            const int dx = qAbs(slack.width()) + 1, dy = qAbs(slack.height()) + 1;
            QVERIFY2(qAbs(b.center().x() - m.center().x()) <= dx && qAbs(b.center().y() - m.center().y()) <= dy,
                     qPrintable(QStringLiteral("main %1,%2 %3x%4 box %5,%6 %7x%8")
                                    .arg(m.x()).arg(m.y()).arg(m.width()).arg(m.height())
                                    .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
        }
    }

    void nearScreenEdge()
    {
        // Near the screen's top-left corner the box is asked for a place partly off the
        // screen; nothing pulls it back in (the offscreen platform itself would, so the
        // place asked for is what is checked).
        main->move(-300, -400);
        QCoreApplication::processEvents();
        const QRect m = main->frameGeometry();
        frmAbout box(main.get());
        const QSize frame = m.size() - main->size();
        QCOMPARE(box.pos(), frmAbout::centredOn(m, box.size() + frame));
        QVERIFY(box.pos().x() < 0 && box.pos().y() < 0);
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("opens");
        QTest::newRow("logo") << QStringLiteral("picIcon") << int(Qt::LeftButton) << 1;
        QTest::newRow("address") << QStringLiteral("Label4") << int(Qt::LeftButton) << 1;
        QTest::newRow("logo, right button") << QStringLiteral("picIcon") << int(Qt::RightButton) << 0;
        QTest::newRow("notice") << QStringLiteral("Label2") << int(Qt::LeftButton) << 0;
    }

    void clicks()
    {
        QFETCH(QString, control);
        QFETCH(int, button);
        QFETCH(int, opens);
        auto box = shownBox();
        QWidget *c = box->findChild<QWidget *>(control);
        QVERIFY(c);
        QTest::mouseClick(c, Qt::MouseButton(button));
        QTest::mouseClick(c, Qt::MouseButton(button));
        QCOMPARE(opened, QStringList(QList<QString>(2 * opens, QStringLiteral(BRISKLANE_WEB_ADDRESS))));
        QVERIFY(box->isVisible());
        QVERIFY(rec->messages.isEmpty());
    }

    // Assistive tools press the logo and the address as a click does; the focus and the
    // look stay as they are.
    void pressActions()
    {
        auto box = shownBox();
        for (QWidget *c : {static_cast<QWidget *>(box->picIcon), static_cast<QWidget *>(box->Label4)}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            QVERIFY(a && a->actionInterface());
            QCOMPARE(a->role(), QAccessible::Link);
            QVERIFY(!a->text(QAccessible::Name).isEmpty());
            QCOMPARE(a->text(QAccessible::Description), c->objectName());
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(opened, QStringList(QList<QString>(2, QStringLiteral(BRISKLANE_WEB_ADDRESS))));
        QCOMPARE(QAccessible::queryAccessibleInterface(box->Label4)->text(QAccessible::Name), box->Label4->text());
        QCOMPARE(box->focusWidget(), box->picIcon);
        QVERIFY(!(box->Label4->focusPolicy() & Qt::TabFocus));
        QVERIFY(box->isVisible());
    }

    void failedOpenShowsNothing()
    {
        AboutSeams::setOpenHook([this](const QString &address) {
            opened << address;
            throw std::runtime_error("no desktop");
        });
        auto box = shownBox();
        QTest::mouseClick(box->Label4, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QVERIFY(box->isVisible());
        QVERIFY(rec->messages.isEmpty());
    }

    void focusOrder()
    {
        auto box = shownBox();
        QCOMPARE(box->focusWidget(), box->picIcon);
        const QStringList stops{"picIcon", "CmdOK"};
        QCOMPARE(tabWalk(stops, stops.size(), true), tabCycleOf(stops, true));
        QCOMPARE(tabWalk(stops, stops.size(), false), tabCycleOf(stops, false));
    }

    void keys_data()
    {
        QTest::addColumn<bool>("onOK");    // focus on the OK button, else on the logo
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc on logo") << false << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc on OK") << true << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter on logo") << false << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter on logo") << false << int(Qt::Key_Enter) << false;
        QTest::newRow("Enter on OK") << true << int(Qt::Key_Return) << true;
        QTest::newRow("Space on OK") << true << int(Qt::Key_Space) << true;
    }

    void keys()
    {
        QFETCH(bool, onOK);
        QFETCH(int, key);
        QFETCH(bool, closes);
        auto box = shownBox();
        QWidget *target = onOK ? static_cast<QWidget *>(box->CmdOK) : box->picIcon;
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(box->isVisible(), !closes);
        QVERIFY(opened.isEmpty());
    }

    void okCloses()
    {
        auto box = shownBox();
        box->CmdOK->click();
        QVERIFY(!box->isVisible());
    }

    void openedFromMenu()
    {
        // The menu shows the box modally; look at it from inside its loop, then close it.
        QString caption, notice;
        QPointer<QWidget> seen;
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<frmAbout *>(modal)) {
                seen = box;
                caption = box->windowTitle();
                notice = box->Label2->text();
                box->CmdOK->click();
            }
        });
        // Whatever happens, no modal loop outlives the test.
        QTimer::singleShot(5000, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        main->ui().about->trigger();
        QVERIFY(seen.isNull());   // discarded on closing
        QCOMPARE(caption, QStringLiteral("About Brisklane(V1.9)"));
        QVERIFY(notice.endsWith(QStringLiteral("\uFF0D2031")));
    }
};

QTEST_MAIN(tst_About)
#include "tst_about.moc"
