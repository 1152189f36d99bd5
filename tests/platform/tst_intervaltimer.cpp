/*
 * Checks a timer that ticks only while it is enabled and its interval is above zero, the two being
 * set in either order. The tests run in a live event loop with intervals of a few milliseconds:
 * waitFor() waits for ticks that must come, and a fixed qWait() leaves time for ticks that must
 * not. The last three tests have the handler disable the timer, delete it or block in a nested
 * loop.
 */
#include "platform/IntervalTimer.h"
#include "codec/AppError.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

class tst_IntervalTimer : public QObject {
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

// The QTimer that IntervalTimer keeps as a child object. Callers use the result unchecked, so that
// child has to exist.
static QTimer *wakeOf(IntervalTimer &t) { return t.findChild<QTimer *>(); }

void tst_IntervalTimer::defaults()
{
    IntervalTimer t;
    QCOMPARE(t.Interval(), 0);
    QVERIFY(!t.Enabled());
}

void tst_IntervalTimer::intervalZeroNeverFires()
{
    IntervalTimer t;
    QSignalSpy spy(&t, &IntervalTimer::Timer);
    t.setEnabled(true);
    QVERIFY(t.Enabled());
    // Nothing is armed at all, so there is no zero-interval timer spinning either.
    QVERIFY(!wakeOf(t)->isActive());
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);

    // Back to 0 from a running interval stops it as well.
    t.setInterval(5);
    // The timer is still enabled from above, so setting an interval is enough to start it.
    QVERIFY(waitFor([&] { return spy.count() >= 1; }));
    t.setInterval(0);
    QVERIFY(!wakeOf(t)->isActive());
    // Read after the stop, because more than one tick may have arrived during the wait.
    const int seen = spy.count();
    QTest::qWait(30);
    QCOMPARE(spy.count(), seen);
}

void tst_IntervalTimer::enabledTicksDisabledStops()
{
    IntervalTimer t;
    QSignalSpy spy(&t, &IntervalTimer::Timer);
    t.setInterval(5);
    QTest::qWait(20);
    QCOMPARE(spy.count(), 0); // not enabled yet
    t.setEnabled(true);
    QVERIFY(waitFor([&] { return spy.count() >= 3; }));
    t.setEnabled(false);
    QVERIFY(!t.Enabled());
    QVERIFY(!wakeOf(t)->isActive());
    const int seen = spy.count();
    QTest::qWait(30);
    QCOMPARE(spy.count(), seen);
}

void tst_IntervalTimer::intervalBounds_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << qint64(0) << true;
    QTest::newRow("1") << qint64(1) << true;
    QTest::newRow("65535") << qint64(65535) << true;
    QTest::newRow("-1") << qint64(-1) << false;
    QTest::newRow("65536") << qint64(65536) << false;
    // 2^40 has only zeros in its low 32 bits, so cut down to an int it would pass as a valid 0.
    // The range check has to come before any narrowing.
    QTest::newRow("huge") << (qint64(1) << 40) << false;
}

void tst_IntervalTimer::intervalBounds()
{
    QFETCH(qint64, ms);
    QFETCH(bool, ok);
    IntervalTimer t;
    // No row uses 100, so a rejected value that was stored anyway would show.
    t.setInterval(100);
    bool threw = false;
    try {
        t.setInterval(ms);
    } catch (const AppError &e) {
        threw = true;
        QCOMPARE(e.Number, 380);
    }
    QCOMPARE(threw, !ok);
    QCOMPARE(t.Interval(), ok ? int(ms) : 100); // a rejected value changes nothing
}

void tst_IntervalTimer::handlerDisablesItself()
{
    IntervalTimer t;
    int ticks = 0;
    connect(&t, &IntervalTimer::Timer, &t, [&] {
        ++ticks;
        t.setEnabled(false);
    });
    t.setInterval(1);
    t.setEnabled(true);
    QVERIFY(waitFor([&] { return ticks >= 1; }));
    // At 1 ms, many more ticks would fall due in this time if the timer were still running.
    QTest::qWait(30);
    QCOMPARE(ticks, 1);
    QVERIFY(!t.Enabled());

    // Enabling again starts a new countdown.
    t.setEnabled(true);
    QVERIFY(waitFor([&] { return ticks >= 2; }));
    QCOMPARE(ticks, 2);
}

void tst_IntervalTimer::handlerDeletesTimer()
{
    QPointer<IntervalTimer> t = new IntervalTimer;
    int ticks = 0;
    // The timer is deleted while it is still emitting, so after the signal IntervalTimer must not
    // touch its members without first checking that it still exists.
    connect(t, &IntervalTimer::Timer, t, [&] {
        ++ticks;
        delete t.data();
    });
    t->setInterval(1);
    t->setEnabled(true);
    QVERIFY(waitFor([&] { return t.isNull(); }));
    QTest::qWait(20);
    QCOMPARE(ticks, 1);
}

void tst_IntervalTimer::reentrantTickSkipped()
{
    IntervalTimer t;
    int depth = 0, maxDepth = 0, ticks = 0;
    connect(&t, &IntervalTimer::Timer, &t, [&] {
        ++ticks;
        // depth counts the handler runs now on the stack; a tick delivered inside the nested loop
        // would raise maxDepth to 2.
        maxDepth = qMax(maxDepth, ++depth);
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
    // Reaching three ticks shows that those due during the nested loop are skipped without
    // stopping the timer.
    QVERIFY(waitFor([&] { return ticks >= 3; }));
    t.setEnabled(false);
    QCOMPARE(maxDepth, 1);
}

QTEST_MAIN(tst_IntervalTimer)
#include "tst_intervaltimer.moc"
