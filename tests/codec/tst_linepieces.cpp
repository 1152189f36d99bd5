// Where a long line is cut into pieces, and the breaks between pieces read as absent.
#include "codec/LinePieces.h"
#include "codec/PieceBreaks.h"

#include <QtTest>

#include <vector>

using Offsets = std::vector<qsizetype>;
Q_DECLARE_METATYPE(Offsets)

class tst_LinePieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countFor_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("pieces");
        const PieceSizes s;
        QTest::newRow("empty") << qsizetype(0) << qsizetype(1);
        QTest::newRow("the longest") << s.longest << qsizetype(1);
        QTest::newRow("one more") << s.longest + 1 << qsizetype(2);
        QTest::newRow("two cuts' worth") << 2 * s.cut << qsizetype(2);
        QTest::newRow("one more than two") << 2 * s.cut + 1 << qsizetype(3);
        QTest::newRow("short") << qsizetype(100) << qsizetype(1);
        QTest::newRow("100 MiB") << qsizetype(100 << 20) << (qsizetype(100 << 20) + s.cut - 1) / s.cut;
    }
    void countFor()
    {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, pieces);
        QCOMPARE(LinePieces::countFor(length, PieceSizes{}), pieces);
    }

    // Cuts fall about evenly, right after a blank when one is near, never inside a pair nor
    // between a character and its marks.
    void cuts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qsizetype>("pieces");
        QTest::addColumn<Offsets>("cuts");
        const QString pair = QStringLiteral("\U0001F600");
        QTest::newRow("even") << QString(12, u'x') << qsizetype(3) << Offsets{4, 8};
        QTest::newRow("one piece") << QString(12, u'x') << qsizetype(1) << Offsets{};
        QTest::newRow("after a blank near") << QStringLiteral("xxxxxxxxxxx xxxxxxxxxxxx") << qsizetype(2) << Offsets{12};
        QTest::newRow("a blank too far back") << QStringLiteral("x xxxxxxxxxxxxxxxxxxxxxx") << qsizetype(2) << Offsets{12};
        QTest::newRow("not inside a pair") << QString(5, u'x') + pair + QString(5, u'x') << qsizetype(2) << Offsets{5};
        QTest::newRow("pairs only") << pair.repeated(5) << qsizetype(2) << Offsets{4};
        QTest::newRow("not before a mark") << QStringLiteral("xxxxxe\u0301xxxxx") << qsizetype(2) << Offsets{5};
        QTest::newRow("more pieces than units") << QStringLiteral("xyz") << qsizetype(9) << Offsets{1, 2};
    }
    void cuts()
    {
        QFETCH(QString, line);
        QFETCH(qsizetype, pieces);
        QFETCH(Offsets, cuts);
        QCOMPARE(LinePieces::cuts(line, pieces), cuts);
    }

    // A document "ab|cd|ef" (breaks at 2 and 5) holds the text "abcdef".
    void breaksReadAsAbsent()
    {
        PieceBreaks b;
        b.add({2, 5});
        QCOMPARE(b.without(u"ab|cd|ef", 0), QStringLiteral("abcdef"));
        QCOMPARE(b.without(u"|cd|e", 2), QStringLiteral("cde"));
        QCOMPARE(b.textPosition(2), 2);
        QCOMPARE(b.textPosition(3), 2);
        QCOMPARE(b.textPosition(8), 6);
        QCOMPARE(b.documentPosition(2, false), 2);
        QCOMPARE(b.documentPosition(2, true), 3);
        QCOMPARE(b.documentPosition(4, true), 6);
        QCOMPARE(b.documentPosition(6, false), 8);
        QVERIFY(b.isBreak(5) && !b.isBreak(4));

        // "ab|cd|ef" to "ab|cXYd|ef": the break after the change moves.
        b.replace(4, 0, 2);
        QCOMPARE(b.positions(), (Offsets{2, 7}));
        // The head "ab|c" and the tail "d|ef" stayed: one unit of the text became three.
        QCOMPARE(b.textChange(4, 4, 10, 6), (PieceBreaks::TextChange{3, 0, 2}));
        // "ab|cXYd|ef" to "aZf": both breaks go with what they stood in.
        b.replace(1, 8, 1);
        QCOMPARE(b.count(), 0);
    }
};

QTEST_MAIN(tst_LinePieces)
#include "tst_linepieces.moc"
