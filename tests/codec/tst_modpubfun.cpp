// The hex codec and the byte count of the shared conversion module.
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "codec/AppError.h"

#include "support/ExactCopy.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace ModPubFun;

namespace {
// Stands for an overflow error in the expected columns; a real count is never negative, so the two
// cannot be confused.
constexpr int Overflows = -1;

// The count rule taken literally: the text's UTF-16LE bytes, an even-numbered byte counts
// 1, an odd-numbered one 1 when it is not zero, overflow when passing 32767.
int referenceGbCount(const QString &text)
{
    // The low byte of each unit has an even index and the high byte an odd one. So "a" (61 00)
    // counts 1 and U+4E2D (2D 4E) counts 2, and U+0100 (00 01) also counts 2, because a zero low
    // byte still counts.
    const QByteArray bytes = Encoding::toUtf16LE(text);
    int n = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 2 == 0 || bytes[i] != 0)
            ++n;
        // Tested after every byte, so a total of exactly 32767 is returned and the step to 32768
        // ends the count.
        if (n > 32767)
            return Overflows;
    }
    return n;
}

// Counted from an exact-size copy, so that a read past the end of the text is seen.
int countOrOverflow(const QString &text, qint16 mode)
{
    try {
        return CountBytes(exact(text), mode);
    } catch (const AppError &e) {
        // Any other AppError becomes -2, which no table row expects, so a wrong error number fails
        // the comparison instead of passing as an overflow.
        return e.Number == AppErr::Overflow ? Overflows : -2;
    }
}
}

class tst_ModPubFun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byteToHex_data();
    void byteToHex();
    void hexPairToByte_data();
    void hexPairToByte();
    void hexPairToByteRejectsNonDigits();
    void hexStrToBytes_data();
    void hexStrToBytes();
    void hexStrToBytesLongText();
    void hexRoundTrip();
    void countBytes_data();
    void countBytes();
    void countBytesMatchesByteRule();
    void countBytesByMode();
};

void tst_ModPubFun::byteToHex_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("10") << 10 << "0A";
    QTest::newRow("15") << 15 << "0F";
    QTest::newRow("16") << 16 << "10";
    QTest::newRow("171") << 171 << "AB";
    QTest::newRow("255") << 255 << "FF";
}

void tst_ModPubFun::byteToHex()
{
    QFETCH(int, value);
    QFETCH(QString, hex);
    QCOMPARE(ByteToHex(qint16(value)), hex);
}

void tst_ModPubFun::hexPairToByte_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("upper");
    QTest::newRow("00") << "00" << 0 << "00";
    QTest::newRow("41") << "41" << 0x41 << "41";
    QTest::newRow("0a lower") << "0a" << 10 << "0A";
    QTest::newRow("fF mixed") << "fF" << 255 << "FF";
    QTest::newRow("9C") << "9C" << 0x9C << "9C";
}

void tst_ModPubFun::hexPairToByte()
{
    QFETCH(QString, pair);
    QFETCH(int, value);
    QFETCH(QString, upper);
    QCOMPARE(int(HexPairToByte(pair)), value);
    QCOMPARE(pair, upper); // the caller's variable is upper-cased
}

void tst_ModPubFun::hexPairToByteRejectsNonDigits()
{
    for (QString bad : {QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("1 ")}) {
        bool threw = false;
        try {
            HexPairToByte(bad);
        } catch (const AppError &) {
            threw = true;
        }
        QVERIFY2(threw, qPrintable(bad));
    }
}

void tst_ModPubFun::hexStrToBytes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // empty: no message
    QTest::addColumn<QString>("upper");   // the caller's variable afterwards

    const QByteArray none;
    QTest::newRow("empty") << "" << none << MsgHexTooShort << "";
    QTest::newRow("one valid digit") << "5" << none << MsgHexTooShort << "5";
    QTest::newRow("one lower digit upper-cased") << "a" << none << MsgHexTooShort << "A";
    QTest::newRow("one blank") << " " << none << MsgHexTooShort << " ";
    QTest::newRow("blank separated") << "41 42 43" << QByteArray("\x41\x42\x43") << "" << "41 42 43";
    QTest::newRow("no separators") << "414243" << QByteArray("\x41\x42\x43") << "" << "414243";
    QTest::newRow("lower, extra blanks") << "  0a  FF " << QByteArray("\x0A\xFF") << "" << "  0A  FF ";
    QTest::newRow("all letters") << "abcdef" << QByteArray("\xAB\xCD\xEF") << "" << "ABCDEF";
    QTest::newRow("zero byte") << "00 01" << QByteArray("\x00\x01", 2) << "" << "00 01";
    QTest::newRow("blank inside pair") << "4 1" << none << MsgHexBad << "4 1";
    QTest::newRow("trailing lone digit") << "41 4" << QByteArray("\x41") << "" << "41 4";
    QTest::newRow("trailing lone lower digit") << "41f" << QByteArray("\x41") << "" << "41F";
    QTest::newRow("two blanks") << "  " << none << "" << "  ";
    QTest::newRow("blank then lone digit") << " 5" << none << "" << " 5";
    QTest::newRow("CRLF") << "41\r\n42" << none << MsgHexBad << "41\r\n42";
    QTest::newRow("LF") << "41\n42" << none << MsgHexBad << "41\n42";
    QTest::newRow("0x prefix") << "0x41" << none << MsgHexBad << "0X41";
    QTest::newRow("comma") << "41,42" << none << MsgHexBad << "41,42";
    QTest::newRow("tab") << "41\t42" << none << MsgHexBad << "41\t42";
    QTest::newRow("full-width blank") << QStringLiteral("41\u300042") << none << MsgHexBad << QStringLiteral("41\u300042");
    QTest::newRow("full-width digits") << QStringLiteral("４１") << none << MsgHexBad << QStringLiteral("４１");
    QTest::newRow("non-ASCII letter") << QStringLiteral("41é") << none << MsgHexBad << QStringLiteral("41É");
    // A full case mapping would turn the ligature into "FF"; it must stay one bad character.
    QTest::newRow("ff ligature") << QStringLiteral("41\uFB00") << none << MsgHexBad << QStringLiteral("41\uFB00");
    QTest::newRow("CJK") << QStringLiteral("41中") << none << MsgHexBad << QStringLiteral("41中");
    QTest::newRow("error after a parsed byte") << "12G4" << none << MsgHexBad << "12G4";
    QTest::newRow("error at the end") << "41 42 -" << none << MsgHexBad << "41 42 -";
}

void tst_ModPubFun::hexStrToBytes()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, upper);

    qint32 count = 99;
    QString told = QStringLiteral("left from before");
    // From an exact-size copy (one the upper-casing does not change stays in it), so that a
    // read past the end of the text is seen.
    ExactCopy<QString> text(input);
    const QByteArray out = HexStrToBytes(text.get(), count, told);
    QCOMPARE(out, bytes);
    QCOMPARE(count, qint32(bytes.size()));
    QCOMPARE(text.get(), upper);
    QCOMPARE(told, message);
}

void tst_ModPubFun::hexStrToBytesLongText()
{
    // Longer than a 16-bit length: parsed all the same, with a wide count.
    QString text;
    QByteArray expected;
    for (int i = 0; i < 20000; ++i) {
        text += ByteToHex(qint16(i % 256)).toLower() + QLatin1Char(' ');
        expected += char(i % 256);
    }
    QVERIFY(text.size() > 32767);
    qint32 count = 0;
    QString message;
    QCOMPARE(HexStrToBytes(text, count, message), expected);
    QCOMPARE(count, 20000);
    QVERIFY(message.isEmpty());
    QCOMPARE(text, text.toUpper());
}

void tst_ModPubFun::hexRoundTrip()
{
    QString text;
    QByteArray all;
    for (int v = 0; v < 256; ++v) {
        text += ByteToHex(qint16(v));
        all += char(v);
    }
    qint32 count = 0;
    QString message;
    QCOMPARE(HexStrToBytes(text, count, message), all);
    QVERIFY(message.isEmpty());
    QCOMPARE(count, 256);
}

void tst_ModPubFun::countBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("gb");      // Overflows: the call fails with an overflow error
    QTest::addColumn<int>("unicode");

    const QString cjk = QStringLiteral("中");
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("two ASCII letters") << "ab" << 2 << 4;
    QTest::newRow("two CJK characters") << QStringLiteral("中文") << 4 << 4;
    QTest::newRow("U+00E9") << QStringLiteral("é") << 1 << 2;
    QTest::newRow("U+0000") << QString(QChar(u'\0')) << 1 << 2;
    QTest::newRow("U+00FF") << QString(QChar(0x00FF)) << 1 << 2;
    QTest::newRow("U+0100") << QString(QChar(0x0100)) << 2 << 2;
    QTest::newRow("U+FF00") << QString(QChar(0xFF00)) << 2 << 2;
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << 4 << 4;
    QTest::newRow("mixed") << QStringLiteral("a中b\u00E9c\u0100") << 8 << 12;
    QTest::newRow("32767 ASCII") << QString(32767, u'a') << 32767 << Overflows;
    QTest::newRow("32768 ASCII") << QString(32768, u'a') << Overflows << Overflows;
    QTest::newRow("32765 ASCII + CJK") << QString(32765, u'a') + cjk << 32767 << Overflows;
    QTest::newRow("32766 ASCII + CJK") << QString(32766, u'a') + cjk << Overflows << Overflows;
    QTest::newRow("16383 CJK") << QString(16383, cjk[0]) << 32766 << 32766;
    QTest::newRow("16384 CJK") << QString(16384, cjk[0]) << Overflows << Overflows;
    QTest::newRow("16383 ASCII") << QString(16383, u'a') << 16383 << 32766;
    QTest::newRow("16384 ASCII") << QString(16384, u'a') << 16384 << Overflows;
    QTest::newRow("100000 ASCII") << QString(100000, u'a') << Overflows << Overflows;
}

void tst_ModPubFun::countBytes()
{
    QFETCH(QString, text);
    QFETCH(int, gb);
    QFETCH(int, unicode);
    const QString before = text;
    QCOMPARE(countOrOverflow(text, Encoding::GB), gb);
    QCOMPARE(countOrOverflow(text, Encoding::Unicode), unicode);
    QCOMPARE(text, before);
}

void tst_ModPubFun::countBytesMatchesByteRule()
{
    // Random texts of every length up to 40 and a few long ones, over units chosen near
    // the 0x00FF / 0x0100 edge and at the extremes, against the byte rule taken literally.
    static const char16_t pool[] = {0x0000, 0x0001, 0x0041, 0x00FF, 0x0100, 0x01FF, 0x4E2D, 0x8000, 0xD83D, 0xDE00, 0xFF00, 0xFFFF};
    QRandomGenerator rng(12345);
    auto randomText = [&](int len) {
        QString s(len, Qt::Uninitialized);
        for (int i = 0; i < len; ++i)
            s[i] = QChar(pool[rng.bounded(int(std::size(pool)))]);
        return s;
    };
    for (int len = 0; len <= 40; ++len) {
        for (int rep = 0; rep < 20; ++rep) {
            const QString s = randomText(len);
            QCOMPARE(countOrOverflow(s, Encoding::GB), referenceGbCount(s));
        }
    }
    for (int len : {21000, 21845, 21846, 32767}) {
        const QString s = randomText(len);
        QCOMPARE(countOrOverflow(s, Encoding::GB), referenceGbCount(s));
    }
}

void tst_ModPubFun::countBytesByMode()
{
    QCOMPARE(int(CountBytes(QStringLiteral("ab"), Encoding::Unicode)), 4);
    QCOMPARE(int(CountBytes(QStringLiteral("ab"), Encoding::GB)), 2);
}

QTEST_GUILESS_MAIN(tst_ModPubFun)
#include "tst_modpubfun.moc"
