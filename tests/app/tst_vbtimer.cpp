/*
 * Checks a timer whose interval and enabled flag are set separately: it ticks while enabled with
 * an interval above 0, and a tick handler may disable it, delete it or block inside it. Each test
 * builds its own timer, and the ticking tests count its signal while a wait runs the event loop. A
 * tick is awaited by condition, while its absence takes a fixed wait several intervals long.
 */
#include "app/VbTimer.h"
#include "codec/VbError.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

class TstVbTimer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void intervalZeroNeverFires();
    void enabledTicksDisabledStops();
    void intervalBounds_data();
    void intervalBounds();
    void handlerDisablesItself();
    void handlerDeletesTimer();
    void reentrantTickSkipped();
};

// Finds the QTimer held as a child object, so that a test can see whether a wake-up is armed
// instead of inferring it from missing signals. The callers dereference the result unchecked, so
// the child must already exist.
static QTimer *wakeOf(VbTimer &t) { return t.findChild<QTimer *>(); }

void TstVbTimer::defaults()
{
    VbTimer t;
    QCOMPARE(t.Interval(), 0);
    QVERIFY(!t.Enabled());
}

void TstVbTimer::intervalZeroNeverFires()
{
    VbTimer t;
    QSignalSpy spy(&t, &VbTimer::Timer);
    t.setEnabled(true);
    QVERIFY(t.Enabled());
    // Nothing is armed at all, so there is no zero-interval timer spinning either.
    QVERIFY(!wakeOf(t)->isActive());
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);

    // Back to 0 from a running interval stops it as well.
    t.setInterval(5);
    QVERIFY(WaitFor([&] { return spy.count() >= 1; }));
    t.setInterval(0);
    QVERIFY(!wakeOf(t)->isActive());
    // The wait may have let more than one tick through, so the later check compares with this
    // count and not with 1.
    const int seen = spy.count();
    QTest::qWait(30);
    QCOMPARE(spy.count(), seen);
}

void TstVbTimer::enabledTicksDisabledStops()
{
    VbTimer t;
    QSignalSpy spy(&t, &VbTimer::Timer);
    t.setInterval(5);
    QTest::qWait(20);
    QCOMPARE(spy.count(), 0); // not enabled yet
    t.setEnabled(true);
    QVERIFY(WaitFor([&] { return spy.count() >= 3; }));
    t.setEnabled(false);
    QVERIFY(!t.Enabled());
    QVERIFY(!wakeOf(t)->isActive());
    const int seen = spy.count();
    QTest::qWait(30);
    QCOMPARE(spy.count(), seen);
}

void TstVbTimer::intervalBounds_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << qint64(0) << true;
    QTest::newRow("1") << qint64(1) << true;
    QTest::newRow("65535") << qint64(65535) << true;
    QTest::newRow("-1") << qint64(-1) << false;
    QTest::newRow("65536") << qint64(65536) << false;
    // 2^40 has 32 zero low bits: narrowed to an int before the range check it would pass as 0.
    QTest::newRow("huge") << (qint64(1) << 40) << false;
}

void TstVbTimer::intervalBounds()
{
    QFETCH(qint64, ms);
    QFETCH(bool, ok);
    VbTimer t;
    // A valid value that no row uses, so a rejected row that stored anything would show.
    t.setInterval(100);
    bool threw = false;
    try {
        t.setInterval(ms);
    } catch (const VbError &e) {
        threw = true;
        QCOMPARE(e.Number, 380);
    }
    QCOMPARE(threw, !ok);
    QCOMPARE(t.Interval(), ok ? int(ms) : 100); // a rejected value changes nothing
}

void TstVbTimer::handlerDisablesItself()
{
    VbTimer t;
    int ticks = 0;
    connect(&t, &VbTimer::Timer, &t, [&] {
        ++ticks;
        t.setEnabled(false);
    });
    t.setInterval(1);
    t.setEnabled(true);
    QVERIFY(WaitFor([&] { return ticks >= 1; }));
    QTest::qWait(30);
    QCOMPARE(ticks, 1);
    QVERIFY(!t.Enabled());

    // Enabling again starts a new countdown.
    t.setEnabled(true);
    QVERIFY(WaitFor([&] { return ticks >= 2; }));
    QCOMPARE(ticks, 2);
}

void TstVbTimer::handlerDeletesTimer()
{
    QPointer<VbTimer> t = new VbTimer;
    int ticks = 0;
    // The sender dies inside its own signal, so the handler touches nothing after the delete. The
    // QPointer then turns null, which is what the wait below looks for.
    connect(t, &VbTimer::Timer, t, [&] {
        ++ticks;
        delete t.data();
    });
    t->setInterval(1);
    t->setEnabled(true);
    QVERIFY(WaitFor([&] { return t.isNull(); }));
    QTest::qWait(20);
    QCOMPARE(ticks, 1);
}

void TstVbTimer::reentrantTickSkipped()
{
    VbTimer t;
    int depth = 0, maxDepth = 0, ticks = 0;
    connect(&t, &VbTimer::Timer, &t, [&] {
        ++ticks;
        maxDepth = qMax(maxDepth, ++depth);
        // Only the first tick blocks: 50 ms at an interval of 2 leaves many ticks due, and one
        // delivered inside would raise depth to 2.
        if (ticks == 1) {
            // Like a message box: a nested event loop through several due ticks.
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });
    t.setInterval(2);
    t.setEnabled(true);
    // Further ticks show that the timer goes on after the nested loop; maxDepth alone would also
    // be 1 had it stopped.
    QVERIFY(WaitFor([&] { return ticks >= 3; }));
    t.setEnabled(false);
    QCOMPARE(maxDepth, 1);
}

QTEST_MAIN(TstVbTimer)
#include "tst_vbtimer.moc"
