/*
 * Checks a status bar of numbered panels, both standing alone and docked in a main window. Texts,
 * bevels, alignment and the midnight timer are read from a bar that is never shown, while widths,
 * clicks and the size grip need real geometry, so those tests build a Docked and wait until its
 * window is exposed. Resizes are followed by a wait, because the layout settles through events.
 * Tests share no state: each run constructs its own bar.
 */
#include "platform/StatusBar.h"
#include "platform/SystemLook.h"
#include "platform/Twips.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QDateTime>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QtTest>

// The bar docked in a main window, as the program uses it.
struct Docked {
    QMainWindow win;
    // A plain pointer, since setStatusBar() hands the bar to the window, which deletes it. It
    // stays valid as long as the Docked lives.
    StatusBar *bar = new StatusBar;
    explicit Docked(int clientWidthPx = Tw(8775))
    {
        win.setStatusBar(bar);
        win.setCentralWidget(new QWidget);
        win.resize(clientWidthPx, Tw(5985));
        win.show();
    }
};

// Qt Test runs a slot with a _data partner once for each row, so panels() and click() run five
// times each, with a new bar every time.
class tst_StatusBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialTexts();
    void panels_data();
    void panels();
    void widths();
    void click_data();
    void click();
    void otherButtonsDoNothing();
    void dateText();
    void dateClearOfSizeGrip();
    void midnightArmed();
};

void tst_StatusBar::initialTexts()
{
    StatusBar bar;
    QCOMPARE(bar.panelText(1), QString());
    QCOMPARE(bar.panelText(2), QStringLiteral("收到:0"));
    QCOMPARE(bar.panelText(3), QStringLiteral("发送:0"));
    QCOMPARE(bar.panelText(4), QStringLiteral("计数器清零"));
    // The date is taken before and after the panel is read, so a run that crosses midnight still
    // matches one of the two.
    const QDate before = QDate::currentDate();
    const QString date = bar.panelText(5);
    QVERIFY(date == StatusBar::dateText(before) || date == StatusBar::dateText(QDate::currentDate()));
    bar.setPanelText(1, QStringLiteral("本地IP：127.0.0.1 无连接"));
    QCOMPARE(bar.panel(1)->text(), QStringLiteral("本地IP：127.0.0.1 无连接"));
}

void tst_StatusBar::panels_data()
{
    // Bevel and alignment travel as int, and panels() converts the panel's own values to int
    // before comparing. Panel 4 is the one raised row and panel 1 the one aligned left.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("bevel");
    QTest::addColumn<int>("align");
    QTest::newRow("1 status") << 1 << int(StatusPanel::Inset) << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("2 received") << 2 << int(StatusPanel::Inset) << int(Qt::AlignCenter);
    QTest::newRow("3 sent") << 3 << int(StatusPanel::Inset) << int(Qt::AlignCenter);
    QTest::newRow("4 reset") << 4 << int(StatusPanel::Raised) << int(Qt::AlignCenter);
    QTest::newRow("5 date") << 5 << int(StatusPanel::Inset) << int(Qt::AlignCenter);
}

void tst_StatusBar::panels()
{
    QFETCH(int, index);
    QFETCH(int, bevel);
    QFETCH(int, align);
    StatusBar bar;
    StatusPanel *p = bar.panel(index);
    QCOMPARE(p->index(), index);
    QCOMPARE(p->objectName(), QStringLiteral("Panel%1").arg(index));
    QVERIFY(p->accessibleDescription().contains(p->objectName()));
    QCOMPARE(int(p->bevel()), bevel);
    QCOMPARE(p->frameShape(), QFrame::Panel);
    QCOMPARE(p->frameShadow(), bevel == StatusPanel::Raised ? QFrame::Raised : QFrame::Sunken);
    QCOMPARE(p->lineWidth(), 1);
    QCOMPARE(int(p->alignment()), align);
    QCOMPARE(p->textFormat(), Qt::PlainText);

    // A screen reader reads the panel's current text.
    p->setText(QStringLiteral("收到:5"));
    // The accessible name must follow setText(), while the description keeps the object name, such
    // as Panel2, so the panel can still be identified when its text changes.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(p);
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("收到:5"));

    // The bevel toggles both ways (the reset panel's press look).
    p->setBevel(StatusPanel::Raised);
    QCOMPARE(p->frameShadow(), QFrame::Raised);
    // Panel 4 starts raised, so for it this second call is the one that changes the bevel; the
    // inset panels change at both calls.
    p->setBevel(StatusPanel::Inset);
    QCOMPARE(p->frameShadow(), QFrame::Sunken);
}

void tst_StatusBar::widths()
{
    Docked d; // the main window's smallest client width
    QVERIFY(QTest::qWaitForWindowExposed(&d.win));
    StatusBar *bar = d.bar;
    QCOMPARE(bar->width(), Tw(8775));
    QCOMPARE(bar->height(), Tw(255));
    QCOMPARE(bar->font().family(), designFontFamily());
    QCOMPARE(bar->font().pointSizeF(), 8.25);

    // The fixed panels take 2600 + 1800 + 1800 + 1440 = 7640 twips. Of the 8775 in the bar, at
    // most 1135 are left for the date panel, less whatever the gaps and margins use.
    const int fixed[4] = {Tw(2600), Tw(1800), Tw(1800), Tw(1440)};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(bar->panel(i + 1)->width(), fixed[i]);
    const int narrow = bar->panel(5)->width();
    // The date panel must start above its minimum of 500 twips, or the later check that it grows
    // by exactly the added width would not hold.
    QVERIFY2(narrow > Tw(500), qPrintable(QString::number(narrow)));
    // Left to right, not overlapping, all inside the bar.
    for (int i = 1; i < 5; ++i)
        QVERIFY(bar->panel(i)->geometry().right() < bar->panel(i + 1)->geometry().left());
    // QRect::right() is the last column inside the rectangle: a panel at 0 that is 100 wide ends
    // at 99, so it fits a bar of 100.
    QVERIFY(bar->panel(5)->geometry().right() < bar->width());

    // The 300 are pixels, not twips, and all of them must go to panel 5.
    d.win.resize(Tw(8775) + 300, d.win.height());
    QVERIFY(waitFor([&] { return bar->width() == Tw(8775) + 300; }));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(bar->panel(i + 1)->width(), fixed[i]);
    QCOMPARE(bar->panel(5)->width(), narrow + 300);

    // Far too narrow: the date panel keeps its minimum.
    d.win.resize(300, d.win.height());
    // Below 7640 twips even the fixed panels no longer fit, so nothing is left over for the date.
    QVERIFY(waitFor([&] { return bar->width() < Tw(7640); }));
    QCOMPARE(bar->panel(5)->width(), Tw(500));
}

void tst_StatusBar::click_data()
{
    QTest::addColumn<int>("index");
    for (int i = 1; i <= 5; ++i)
        QTest::addRow("panel %d", i) << i;
}

void tst_StatusBar::click()
{
    QFETCH(int, index);
    Docked d;
    QVERIFY(QTest::qWaitForWindowExposed(&d.win));
    // The spy has to be connected before the click, because mouseClick() delivers press and
    // release before it returns.
    QSignalSpy spy(d.bar, &StatusBar::panelClick);
    QTest::mouseClick(d.bar->panel(index), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), index);
}

void tst_StatusBar::otherButtonsDoNothing()
{
    Docked d;
    QVERIFY(QTest::qWaitForWindowExposed(&d.win));
    QSignalSpy spy(d.bar, &StatusBar::panelClick);
    QTest::mouseClick(d.bar->panel(4), Qt::RightButton);
    QTest::mouseClick(d.bar->panel(4), Qt::MiddleButton);
    QCOMPARE(spy.count(), 0);
}

void tst_StatusBar::dateText()
{
    // Day 25, month 12 and year 31 are all different numbers, so finding 25 and 31 shows day and
    // year whatever order the locale uses.
    const QDate d(2031, 12, 25);
    const QString t = StatusBar::dateText(d);
    QVERIFY(t.contains(QStringLiteral("25")));
    QVERIFY(t.contains(QStringLiteral("31")));
    QVERIFY(StatusBar::dateText(d.addDays(1)) != t);
    QCOMPARE(t, QLocale::system().toString(d, QLocale::ShortFormat));
}

// The date's text stays clear of the size grip: beside it where there is room, and at the
// main window's smallest width, where there is not, the grip gives way until the window
// is wider.
void tst_StatusBar::dateClearOfSizeGrip()
{
    Docked d;
    QVERIFY(QTest::qWaitForWindowExposed(&d.win));
    auto *grip = d.bar->findChild<QSizeGrip *>();
    QVERIFY(grip);
    StatusPanel *date = d.bar->panel(5);
    // Works out where the centred text falls, in the bar's coordinates. An odd width puts its
    // spare pixel on the right: 61 pixels reach 30 left of the centre and 31 right of it. A hidden
    // grip takes no room, so the limit is then the bar's own edge.
    auto clear = [&] {
        const int textWidth = date->fontMetrics().horizontalAdvance(date->text());
        const QRect free = date->contentsRect();
        const int left = date->mapTo(d.bar, QPoint(free.center().x() - textWidth / 2, 0)).x();
        const int right = date->mapTo(d.bar, QPoint(free.center().x() + (textWidth + 1) / 2, 0)).x();
        const int end = grip->isVisible() ? grip->geometry().left() : d.bar->width();
        return left >= date->x() && right <= end;
    };
    QVERIFY(clear());
    d.win.resize(d.win.width() + 200, d.win.height());
    QVERIFY(waitFor([&] { return grip->isVisible(); }));
    QVERIFY(clear());
    d.win.resize(d.win.width() - 200, d.win.height());
    // Waits for the width alone; clear() asks for itself whether the grip is showing.
    QVERIFY(waitFor([&] { return d.bar->width() == Tw(8775); }));
    QVERIFY(clear());
}

void tst_StatusBar::midnightArmed()
{
    StatusBar bar;
    auto *t = bar.findChild<QTimer *>(QStringLiteral("MidnightTimer"));
    QVERIFY(t);
    QVERIFY(t->isActive());
    QVERIFY(t->isSingleShot());
    // Armed for just after the next local midnight, not for a fixed period.
    const QDateTime now = QDateTime::currentDateTime();
    // Measured to the start of the next day rather than as 24 hours, so days with a clock change
    // come out right. At 23:59:50 this is 10000 ms, and the timer may have up to 11000 left.
    const qint64 toMidnight = now.msecsTo(now.date().addDays(1).startOfDay());
    // remainingTime() gives -1 for an inactive timer and 0 for one that is overdue.
    QVERIFY(t->remainingTime() >= 0);
    QVERIFY(t->remainingTime() <= toMidnight + 1000);
}

QTEST_MAIN(tst_StatusBar)
#include "tst_statusbar.moc"
