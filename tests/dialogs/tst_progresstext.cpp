// The "k/n" caption of the repeat senders.
#include "dialogs/ProgressText.h"

#include <QLocale>
#include <QtTest>

class tst_ProgressText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void singleToText_data();
    void singleToText();
    void ignoresLocale();
    void progressLabel_data();
    void progressLabel();
};

void tst_ProgressText::singleToText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.f << "0";
    QTest::newRow("-0") << -0.f << "0";
    QTest::newRow("1") << 1.f << "1";
    QTest::newRow("3") << 3.f << "3";
    QTest::newRow("100") << 100.f << "100";
    QTest::newRow("1000000") << 1000000.f << "1000000";
    QTest::newRow("9999999 (seven digits)") << 9999999.f << "9999999";
    QTest::newRow("10000000 (eight digits)") << 10000000.f << "1E+07";
    QTest::newRow("12345678") << 12345678.f << "1.234568E+07";
    QTest::newRow("16777216") << 16777216.f << "1.677722E+07";
    QTest::newRow("100000000") << 100000000.f << "1E+08";
    QTest::newRow("2^31") << 2147483648.f << "2.147484E+09";
    QTest::newRow("1E+38") << 1e38f << "1E+38";
    QTest::newRow("0.5") << 0.5f << "0.5";
    QTest::newRow("0.1") << 0.1f << "0.1";
    QTest::newRow("1.5") << 1.5f << "1.5";
    QTest::newRow("1234.5") << 1234.5f << "1234.5";
    QTest::newRow("1234567.5 rounds to seven digits") << 1234567.5f << "1234568";
    QTest::newRow("1/3") << 1.f / 3.f << "0.3333333";
    QTest::newRow("0.0001") << 0.0001f << "0.0001";
    QTest::newRow("0.00001") << 0.00001f << "1E-05";
    QTest::newRow("1.5E-07") << 1.5e-7f << "1.5E-07";
    QTest::newRow("-5") << -5.f << "-5";
    QTest::newRow("-12345678") << -12345678.f << "-1.234568E+07";
    QTest::newRow("-0.25") << -0.25f << "-0.25";
}

void tst_ProgressText::singleToText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(::singleToText(value), text);
}

void tst_ProgressText::ignoresLocale()
{
    // The caption always uses '.' and no digit grouping, whatever the user's locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(::singleToText(1.5f), QStringLiteral("1.5"));
    QCOMPARE(::singleToText(1234567.f), QStringLiteral("1234567"));
    QLocale::setDefault(saved);
}

void tst_ProgressText::progressLabel_data()
{
    QTest::addColumn<float>("k");
    QTest::addColumn<float>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("3/5") << 3.f << 5.f << "3/5";
    QTest::newRow("1/1") << 1.f << 1.f << "1/1";
    QTest::newRow("seven digits") << 9999999.f << 9999999.f << "9999999/9999999";
    QTest::newRow("eight digits") << 12345678.f << 99999999.f << "1.234568E+07/1E+08";
}

void tst_ProgressText::progressLabel()
{
    QFETCH(float, k);
    QFETCH(float, n);
    QFETCH(QString, text);
    QCOMPARE(::progressLabel(k, n), text);
}

QTEST_GUILESS_MAIN(tst_ProgressText)
#include "tst_progresstext.moc"
