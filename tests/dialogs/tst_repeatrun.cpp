// The repeat runs' arithmetic: the interval and count texts, the progress of a run and how
// a progress bar shows it, and the placement against the owner's right edge.
#include "dialogs/RepeatRun.h"

#include <QtTest>

// Tests the calculations of a repeat run on plain values, without a dialog, a timer or a socket.
// The _data slots fill the tables for the slots of the same name; in the two parser tables -1
// stands for refused text, where the parser must return an empty optional. progressOfARun instead
// takes one Progress object through a whole run and a restart, so its checks depend on the order
// of the calls.
class tst_RepeatRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readInterval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms"); // -1: refused
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("design") << "100" << 100;
        QTest::newRow("max") << "32767" << 32767;
        QTest::newRow("blanks and plus") << " +5 " << 5;
        QTest::newRow("too large") << "32768" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("fraction") << "1.5" << -1;
    }
    void readInterval()
    {
        QFETCH(QString, text);
        QFETCH(int, ms);
        const std::optional<qint16> v = RepeatRun::readInterval(text);
        // Covers both outcomes at once: -1 expects no value, while 0 is a valid interval and must
        // be accepted, hence >= and not >.
        QCOMPARE(v.has_value(), ms >= 0);
        if (v)
            QCOMPARE(int(*v), ms);
    }

    void readCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count"); // -1: refused
        QTest::newRow("one") << "1" << qint64(1);
        QTest::newRow("max") << "2147483647" << qint64(2147483647);
        QTest::newRow("zero") << "0" << qint64(-1);
        // One above the qint32 maximum: it must be refused, not wrapped to a negative count.
        QTest::newRow("too large") << "2147483648" << qint64(-1);
        QTest::newRow("letters") << "abc" << qint64(-1);
    }
    void readCount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        const std::optional<qint32> v = RepeatRun::readCount(text);
        QCOMPARE(v.has_value(), count >= 0);
        if (v)
            QCOMPARE(qint64(*v), count);
    }

    // A run of three: each send counts down and gives "k/n", the bar's value follows.
    void progressOfARun()
    {
        RepeatRun::Progress p;
        QCOMPARE(p.Max, 100.0f);
        p.start(3);
        QCOMPARE(p.RemainCount, 3);
        QCOMPARE(p.Value, 0.0f);
        // A braced list is evaluated left to right, so the three sends happen in the order of the
        // labels.
        const QStringList labels{p.sendDone(), p.sendDone(), p.sendDone()};
        QCOMPARE(labels, (QStringList{"1/3", "2/3", "3/3"}));
        QCOMPARE(p.RemainCount, 0);
        QCOMPARE(p.Value, 3.0f);
        p.start(5);
        QCOMPARE(p.Value, 0.0f);
        QCOMPARE(p.Max, 5.0f);
    }

    void mapToBar_data()
    {
        QTest::addColumn<float>("max");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("design values") << 100.0f << 0.0f << 100 << 0;
        QTest::newRow("exact") << 7.0f << 3.0f << 7 << 3;
        QTest::newRow("at BarSteps") << float(RepeatRun::BarSteps) << 5.0f << RepeatRun::BarSteps << 5;
        // Above BarSteps both numbers shrink by the same ratio: 1000000 of 2000000 lands on half
        // of BarSteps.
        QTest::newRow("scaled") << 2000000.0f << 1000000.0f << RepeatRun::BarSteps << RepeatRun::BarSteps / 2;
        // As a float 2147483647 becomes 2147483648, more than an int holds, yet the end must land
        // exactly on BarSteps.
        QTest::newRow("scaled end") << 2147483647.0f << 2147483647.0f << RepeatRun::BarSteps << RepeatRun::BarSteps;
        QTest::newRow("value past max") << 10.0f << 12.0f << 10 << 10;
        QTest::newRow("negative value") << 10.0f << -1.0f << 10 << 0;
        // QProgressBar shows a busy indicator when its minimum and maximum are both 0, so an empty
        // run maps to a maximum of 1.
        QTest::newRow("no max") << 0.0f << 0.0f << 1 << 0;
    }
    void mapToBar()
    {
        QFETCH(float, max);
        QFETCH(float, value);
        const RepeatRun::BarSetting s = RepeatRun::mapToBar(max, value);
        QTEST(s.maximum, "maximum");
        QTEST(s.value, "position");
    }

    void placeAgainstRightEdge()
    {
        // 100 + 800 - 300 = 600. QRect::right() is left + width - 1 and would give 599.
        QCOMPARE(RepeatRun::placeAgainstRightEdge(QRect(100, 50, 800, 600), 300), QPoint(600, 50));
        // A dialog wider than its owner sticks out to the left: -20 + 200 - 300 = -120, with no
        // clamping at 0.
        QCOMPARE(RepeatRun::placeAgainstRightEdge(QRect(-20, 0, 200, 100), 300), QPoint(-120, 0));
    }
};

QTEST_GUILESS_MAIN(tst_RepeatRun)
#include "tst_repeatrun.moc"
