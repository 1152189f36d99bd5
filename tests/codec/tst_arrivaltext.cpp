// The display text of an arrival: the hex dump line, the text built only when it fits, and
// the byte bound of a GB text that lets it skip building one that cannot. The conversions
// are fed from exact-size copies, so that a read past the end of an arrival is seen.
#include "codec/ArrivalText.h"
#include "codec/Encoding.h"

#include "support/ExactCopy.h"

#include <QRandomGenerator>
#include <QtTest>
#include <optional>

namespace {

// The room of an empty receive area.
constexpr qsizetype AreaCap = 32767;

// Random arrivals of the kinds a link brings: ASCII text (with and without zero bytes and
// line breaks, and with one byte above 0x7F anywhere), GB text of two-byte characters
// among ASCII, of four-byte characters, and any bytes at all.
QByteArray randomArrival(QRandomGenerator &rng)
{
    static const QByteArray cjk = Encoding::toAnsi(QStringLiteral("数据接收区，"));
    static const QByteArray fourByte = Encoding::toAnsi(QString(QChar(0x80)) + QString::fromUcs4(U"\U0001F600"));
    const int kind = int(rng.bounded(5));
    const qsizetype n = rng.bounded(8) == 0 ? qsizetype(rng.bounded(70000)) : qsizetype(rng.bounded(300));
    QByteArray b;
    b.reserve(n);
    while (b.size() < n) {
        switch (kind) {
        case 0: b.append(char(0x20 + rng.bounded(0x5F))); break;
        case 1: b.append("\0\r\nab\x7F"[rng.bounded(7)]); break;
        case 2:
            if (rng.bounded(4) == 0)
                b.append("\0\r\nA1 "[rng.bounded(6)]);
            else
                b.append(cjk.mid(2 * qsizetype(rng.bounded(6)), 2));
            break;
        case 3: b.append(fourByte.mid(4 * qsizetype(rng.bounded(2)), qsizetype(rng.bounded(1, 5)))); break;
        default: b.append(char(rng.bounded(256))); break;
        }
    }
    b.truncate(n);
    // ASCII but for one byte anywhere.
    if (kind < 2 && n > 0 && rng.bounded(3) == 0)
        b[qsizetype(rng.bounded(quint32(n)))] = char(0x80 | rng.bounded(0x80));
    // Now and then the arrival ends in the middle of a character: a lead byte, or the first
    // two or three bytes of a four-byte character.
    if (rng.bounded(4) == 0)
        b.append(fourByte.left(qsizetype(rng.bounded(1, 4))));
    else if (rng.bounded(4) == 0)
        b.append(char(0x81 + rng.bounded(0x7E)));
    return b;
}

} // namespace

class tst_ArrivalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexDumpLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("one byte") << QByteArray("\x0A", 1) << QStringLiteral("0A   (1)\r\n");
        QTest::newRow("zero and FF") << QByteArray("\x00\xFF", 2) << QStringLiteral("00 FF   (2)\r\n");
        QTest::newRow("31 32 0D") << QByteArray("12\r") << QStringLiteral("31 32 0D   (3)\r\n");
        QTest::newRow("06 15") << QByteArray("\x06\x15") << QStringLiteral("06 15   (2)\r\n");
        QTest::newRow("none") << QByteArray() << QStringLiteral("  (0)\r\n");
    }
    void hexDumpLine()
    {
        QFETCH(QByteArray, bytes);
        const ExactCopy<QByteArray> exactBytes(bytes);
        QTEST(::hexDumpLine(exactBytes, qint32(bytes.size())), "line");
        QCOMPARE(hexDumpLineLength(exactBytes, qint32(bytes.size())), ::hexDumpLine(bytes, qint32(bytes.size())).size());
    }

    // The text of an arrival built only when it fits gives exactly the text built in full,
    // and fits exactly when that text does: random arrivals, each tried in every display
    // against rooms at, just under and just over its length, and far from it.
    void arrivalTextWithinAgrees()
    {
        QRandomGenerator rng(20261221);
        for (int i = 0; i < 3000; ++i) {
            const ExactCopy<QByteArray> arrival(randomArrival(rng));
            const QByteArray &bytes = arrival;
            // Now and then the announced count differs from the bytes fetched.
            const qint32 total = rng.bounded(10) == 0 ? qint32(rng.bounded(qint32(bytes.size()) + 1)) : qint32(bytes.size());
            for (const auto &[hex, mode] : {std::pair{true, Encoding::GB}, std::pair{false, Encoding::GB},
                                            std::pair{false, Encoding::Unicode}}) {
                const QString full = arrivalText(bytes, total, hex, mode);
                const qsizetype len = full.size();
                for (qsizetype room : {len - 1, len, len + 1, qsizetype(0), AreaCap,
                                       Encoding::maxGbBytes(len) / 4, qsizetype(rng.bounded(qint32(AreaCap) + 1))}) {
                    const std::optional<QString> within = arrivalTextWithin(bytes, total, hex, mode, room);
                    const QString what = QStringLiteral("arrival %1 (%2 bytes), hex %3, mode %4, room %5")
                                             .arg(i).arg(bytes.size()).arg(hex).arg(mode).arg(room);
                    QVERIFY2(within.has_value() == (len <= room), qPrintable(what));
                    if (within)
                        QVERIFY2(*within == full, qPrintable(what));
                }
            }
        }
    }

    // The byte bound of a GB text holds for the decoder: no arrival gives fewer code units
    // than a quarter of its bytes, an unfinished character at the end included.
    void gbByteBound()
    {
        QRandomGenerator rng(9);
        for (int i = 0; i < 20000; ++i) {
            QByteArray b(qsizetype(rng.bounded(1, 40)), Qt::Uninitialized);
            // Lead, second and four-byte digits bytes in the densest mix, or any bytes.
            static const char pick[] = "\x81\x82\x84\x8F\x90\xE3\xFE\xFF\x80\x30\x39\x31\x40\x7F\xA1\x20";
            const bool dense = rng.bounded(2) == 0;
            for (char &c : b)
                c = dense ? pick[rng.bounded(16)] : char(rng.bounded(256));
            const qsizetype units = Encoding::decodeArrival(b, Encoding::GB).size();
            QVERIFY2(b.size() <= Encoding::maxGbBytes(units), b.toHex(' ').constData());
        }
    }
};

QTEST_GUILESS_MAIN(tst_ArrivalText)
#include "tst_arrivaltext.moc"
