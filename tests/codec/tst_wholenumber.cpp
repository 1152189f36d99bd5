// Whole numbers typed by the user.
#include "codec/WholeNumber.h"

#include "support/ExactCopy.h"

#include <QtTest>

// Checks the two parsers for numbers the user types: parseWholeNumber(), which yields an optional
// 64-bit value, and parseInterval(), which returns success and writes milliseconds through a
// reference. Each has a table of rows and a slot that runs once per row. Both accept blanks around
// the number and leading zeros, and both refuse blanks inside it, fractions, exponents and
// full-width digits. They differ in signs and range: the first takes a sign if the caller allows
// it, the second takes none and stops at 65535.
class tst_WholeNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowSign");
        QTest::addColumn<bool>("ok");
        // Compared only in rows that parse; the 0 in refused rows is a filler.
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "1234" << true << true << qint64(1234);
        QTest::newRow("blanks around") << "  80 " << true << true << qint64(80);
        QTest::newRow("leading zeros") << "007" << true << true << qint64(7);
        QTest::newRow("minus") << "-5" << true << true << qint64(-5);
        QTest::newRow("plus") << "+5" << true << true << qint64(5);
        QTest::newRow("sign not allowed") << "+5" << false << false << qint64(0);
        QTest::newRow("largest") << "9223372036854775807" << true << true << std::numeric_limits<qint64>::max();
        // One more than the largest qint64: it must be refused, neither wrapped to a negative
        // number nor clamped.
        QTest::newRow("past 64 bits") << "9223372036854775808" << true << false << qint64(0);
        QTest::newRow("empty") << "" << true << false << qint64(0);
        QTest::newRow("sign alone") << "-" << true << false << qint64(0);
        QTest::newRow("letters") << "abc" << true << false << qint64(0);
        QTest::newRow("fraction") << "1.5" << true << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << true << false << qint64(0);
        QTest::newRow("inner blank") << "1 0" << true << false << qint64(0);
        // Unicode classes these as digits too, so a test by QChar::isDigit() alone would let them
        // through.
        QTest::newRow("full-width digits") << QStringLiteral("１０") << true << false << qint64(0);
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowSign);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // From an exact-size copy, so that a read past the end of the text is seen.
        const std::optional<qint64> v = parseWholeNumber(exact(text), allowSign);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    // The automatic-send interval.
    void parseInterval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The -1 in refused rows is the value the test puts in beforehand: a failed parse must
        // leave the caller's variable untouched.
        QTest::addColumn<int>("ms");
        QTest::newRow("design") << "1000" << true << 1000;
        // Zero is a valid interval, so success has to be read from the return value and not from
        // ms.
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("max") << "65535" << true << 65535;
        QTest::newRow("blanks around") << " 20 " << true << 20;
        QTest::newRow("leading zeros") << "0010" << true << 10;
        QTest::newRow("empty") << "" << false << -1;
        QTest::newRow("blank") << "  " << false << -1;
        QTest::newRow("negative") << "-1" << false << -1;
        QTest::newRow("plus") << "+5" << false << -1;
        QTest::newRow("too large") << "65536" << false << -1;
        // Too long even for 64 bits, so this row fails on overflow, while 65536 above fails on the
        // range.
        QTest::newRow("huge") << "99999999999999999999" << false << -1;
        QTest::newRow("fraction") << "1.5" << false << -1;
        QTest::newRow("exponent") << "1e3" << false << -1;
        QTest::newRow("letters") << "abc" << false << -1;
        QTest::newRow("trailing letter") << "12a" << false << -1;
        QTest::newRow("inner blank") << "1 0" << false << -1;
        QTest::newRow("full-width digits") << QStringLiteral("１０") << false << -1;
    }

    void parseInterval()
    {
        QFETCH(QString, text);
        int ms = -1;
        // The call comes first, as it fills the ms that the next line compares.
        QTEST(::parseInterval(text, ms), "ok");
        QTEST(ms, "ms");
    }
};

QTEST_GUILESS_MAIN(tst_WholeNumber)
#include "tst_wholenumber.moc"
