// The traffic totals: checked addition and the texts of the count panels.
#include "transfer/Totals.h"
#include "codec/AppError.h"

#include <QtTest>

// Runs each test function once per row of its _data table. The addition rows give ::addToTotal a
// 32-bit start and a 64-bit amount, then check both the error number and the total left behind;
// the panel rows compare whole label texts.
class tst_Totals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addToTotal_data();
    void addToTotal();
    void panelTexts_data();
    void panelTexts();
};

void tst_Totals::addToTotal_data()
{
    QTest::addColumn<qint32>("start");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint32>("after");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("from zero") << 0 << qint64(5) << 5 << false;
    QTest::newRow("add nothing") << 100 << qint64(0) << 100 << false;
    QTest::newRow("up to the maximum") << 2147483646 << qint64(1) << 2147483647 << false;
    QTest::newRow("one past the maximum") << 2147483647 << qint64(1) << 2147483647 << true;
    // 2147483000 + 1000 would be 2147484000, 353 past the maximum; the total must stay at
    // 2147483000, not stop at 2147483647.
    QTest::newRow("well past the maximum") << 2147483000 << qint64(1000) << 2147483000 << true;
    // The amount alone exceeds qint32, so narrowing it before the check would turn it negative and
    // miss the overflow.
    QTest::newRow("one addition past 32 bits") << 0 << qint64(2147483648LL) << 0 << true;
    QTest::newRow("largest single addition") << 0 << qint64(2147483647) << 2147483647 << false;
}

void tst_Totals::addToTotal()
{
    QFETCH(qint32, start);
    QFETCH(qint64, n);
    QFETCH(qint32, after);
    QFETCH(bool, overflows);
    qint32 total = start;
    int error = 0;
    // The leading :: is needed, since the plain name would find this class's slot, which takes no
    // arguments.
    try {
        ::addToTotal(total, n);
    } catch (const AppError &e) {
        error = e.Number;
    }
    QCOMPARE(error, overflows ? AppErr::Overflow : 0);
    // Checked after a throw too: a refused addition must leave the total unchanged.
    QCOMPARE(total, after);
}

void tst_Totals::panelTexts_data()
{
    QTest::addColumn<qint32>("total");
    QTest::addColumn<QString>("recv");
    QTest::addColumn<QString>("send");
    QTest::newRow("zero") << 0 << QStringLiteral("收到:0") << QStringLiteral("发送:0");
    QTest::newRow("three") << 3 << QStringLiteral("收到:3") << QStringLiteral("发送:3");
    QTest::newRow("no grouping") << 1234567 << QStringLiteral("收到:1234567") << QStringLiteral("发送:1234567");
    QTest::newRow("maximum") << 2147483647 << QStringLiteral("收到:2147483647") << QStringLiteral("发送:2147483647");
}

void tst_Totals::panelTexts()
{
    QFETCH(qint32, total);
    QFETCH(QString, recv);
    QFETCH(QString, send);
    QCOMPARE(recvPanelText(total), recv);
    QCOMPARE(sendPanelText(total), send);
}

QTEST_GUILESS_MAIN(tst_Totals)
#include "tst_totals.moc"
