// The payload conversions of the two encoding modes, each fed from an exact-size copy so that
// a read past the end of its input is seen.
#include "codec/Encoding.h"
#include "support/CoreSupport.h"

#include "support/ExactCopy.h"

#include <QtTest>

using namespace Encoding;

class tst_Encoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gbBytes_data();
    void gbBytes();
    void gbRoundTrip();
    void utf16LE_data();
    void utf16LE();
    void decodeArrival_data();
    void decodeArrival();
};

void tst_Encoding::gbBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << "AB c" << QByteArray("AB c");
    QTest::newRow("two CJK") << QStringLiteral("中文") << QByteArray("\xD6\xD0\xCE\xC4");
    QTest::newRow("mixed") << QStringLiteral("你好, a") << QByteArray("\xC4\xE3\xBA\xC3, a");
}

void tst_Encoding::gbBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toAnsi(exact(text)), bytes);
    QCOMPARE(fromAnsi(exact(bytes)), text);
}

void tst_Encoding::gbRoundTrip()
{
    // CJK text, full-width punctuation, Latin-1 letters and a character outside the BMP
    // (four bytes in GB18030) all come back unchanged.
    const QString text = QStringLiteral("数据接收区：收到 1024 字节，café ") + QString::fromUcs4(U"\U0001F600");
    SKIP_UNLESS_GB_WRITES(text);
    const QByteArray bytes = toAnsi(exact(text));
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(fromAnsi(exact(bytes)), text);
}

void tst_Encoding::utf16LE_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << "AB" << QByteArray("A\0B\0", 4);
    // Low byte first, no byte-order mark and no terminator.
    QTest::newRow("CJK") << QStringLiteral("中") << QByteArray("\x2D\x4E", 2);
    QTest::newRow("U+0000") << QString(QChar(u'\0')) << QByteArray("\0\0", 2);
    QTest::newRow("U+FEFF stays data") << QString(QChar(0xFEFF)) << QByteArray("\xFF\xFE", 2);
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QByteArray("\x3D\xD8\x00\xDE", 4);
}

void tst_Encoding::utf16LE()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toUtf16LE(exact(text)), bytes);
    QCOMPARE(fromUtf16LE(exact(bytes)), text);
}

void tst_Encoding::decodeArrival_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("GB text") << int(GB) << QByteArray("\xD6\xD0\xCE\xC4") << QStringLiteral("中文");
    QTest::newRow("GB zero byte to 0x01") << int(GB) << QByteArray("A\0B", 3) << QStringLiteral("A\x01" "B");
    QTest::newRow("GB only zero bytes") << int(GB) << QByteArray("\0\0", 2) << QStringLiteral("\x01\x01");
    QTest::newRow("GB zero after CJK") << int(GB) << QByteArray("\xD6\xD0\0", 3) << QStringLiteral("中\x01");
    QTest::newRow("GB empty") << int(GB) << QByteArray() << QString();
    // Every byte that is no character shows as one U+FFFD, at the end of an arrival too,
    // where a character's first bytes wait for a rest that never comes.
    QTest::newRow("GB lone invalid bytes") << int(GB) << QByteArray("\x80" "A\xFF") << QStringLiteral("\uFFFD" "A\uFFFD");
    QTest::newRow("GB lone lead byte") << int(GB) << QByteArray("\xD6") << QStringLiteral("\uFFFD");
    QTest::newRow("GB lead byte after ASCII") << int(GB) << QByteArray("AB\xD6") << QStringLiteral("AB\uFFFD");
    QTest::newRow("GB lead byte after CJK") << int(GB) << QByteArray("\xD6\xD0\xCE") << QStringLiteral("中\uFFFD");
    QTest::newRow("GB lead byte after a zero byte") << int(GB) << QByteArray("\0\xFE", 2) << QStringLiteral("\x01\uFFFD");
    QTest::newRow("GB lead byte after a broken pair") << int(GB) << QByteArray("\xD6\x7F\xD6")
                                                      << QStringLiteral("\uFFFD\x7F\uFFFD");
    // A four-byte character broken off: its digit byte is a character of its own.
    QTest::newRow("GB two of four bytes") << int(GB) << QByteArray("A\x81\x30") << QStringLiteral("A\uFFFD" "0");
    QTest::newRow("GB three of four bytes") << int(GB) << QByteArray("\x81\x30\x81") << QStringLiteral("\uFFFD" "0\uFFFD");
    QTest::newRow("GB four of four bytes") << int(GB) << QByteArray("\x81\x30\x81\x30") << QStringLiteral("\u0080");
    QTest::newRow("GB line feed at the end") << int(GB) << QByteArray("\xD6\xD0\n") << QStringLiteral("中\n");
    QTest::newRow("GB lead byte and line feed") << int(GB) << QByteArray("\xD6\n") << QStringLiteral("\uFFFD\n");
    QTest::newRow("Unicode text") << int(Unicode) << QByteArray("\x2D\x4E" "A\0", 4) << QStringLiteral("中A");
    QTest::newRow("Unicode final odd byte") << int(Unicode) << QByteArray("A\0B\0C", 5) << QStringLiteral("AB");
    QTest::newRow("Unicode one byte") << int(Unicode) << QByteArray("A") << QString();
    QTest::newRow("Unicode zero kept") << int(Unicode) << QByteArray("\0\0A\0", 4) << QString(QChar(u'\0')) + u'A';
}

void tst_Encoding::decodeArrival()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    if (mode == GB)
        SKIP_UNLESS_GB_WRITES(text);
    QCOMPARE(::decodeArrival(exact(bytes), qint16(mode)), text);
    // The text built only when it fits (by table for ASCII and two-byte characters, by the
    // byte bound otherwise) is the same text, and fits exactly when it does.
    QCOMPARE(decodeArrivalWithin(exact(bytes), qint16(mode), text.size()), std::optional<QString>(text));
    QCOMPARE(decodeArrivalWithin(exact(bytes), qint16(mode), text.size() - 1), std::optional<QString>());
}

QTEST_GUILESS_MAIN(tst_Encoding)
#include "tst_encoding.moc"
