// The file senders' account of their sends until a link's cut settles them: which sends a
// cut stopped short and how much of them went, runs of repeated sends held as one entry.
#include "net/PendingSends.h"

#include <QtTest>

namespace {

// One call to PendingSends::add. The tables below fill it by position as {id, length, name}, so
// the fields must stay in this order.
struct Send {
    quint64 id;
    qint64 length;
    QString name;
};

// The cut covers the sends cutId to lastId, both included, and cutSent is how many bytes of send
// cutId went. cutOf(4, 3, 6) thus stops sends 4, 5 and 6, with 3 bytes of send 4 gone and none of
// the other two.
SendCut cutOf(quint64 cutId, qint64 cutSent, quint64 lastId)
{
    SendCut c;
    c.cutId = cutId;
    c.cutSent = cutSent;
    c.lastId = lastId;
    return c;
}

PendingSends pendingOf(const QList<Send> &sends)
{
    PendingSends p;
    for (const Send &s : sends)
        p.add(s.id, s.length, s.name);
    return p;
}

// Sends `first` to `last`, each `length` bytes, all as `name`.
QList<Send> run(quint64 first, quint64 last, qint64 length, const QString &name)
{
    QList<Send> r;
    // Both ends are included, so run(1, 10, ...) gives ten sends with consecutive numbers, which
    // is what lets them be held as one entry.
    for (quint64 id = first; id <= last; ++id)
        r.append({id, length, name});
    return r;
}

using Cut = PendingSends::Cut;
const QString A = QStringLiteral("a.bin");
const QString B = QStringLiteral("b.bin");
const QString C = QStringLiteral("c.bin");

} // namespace

// QtTest carries table columns as QVariant, so these types need a metatype. The macro specialises
// a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Send>)
Q_DECLARE_METATYPE(SendCut)
Q_DECLARE_METATYPE(QList<PendingSends::Cut>)

namespace QTest {
// Lets a failed QCOMPARE print the differing Cut of two lists. QtTest frees the result with
// delete[], hence qstrdup.
template <>
char *toString(const PendingSends::Cut &c)
{
    const QString text = QStringLiteral("{%1 sends=%2 length=%3 sent=%4}")
                             .arg(c.name, QString::number(c.sends), QString::number(c.length), QString::number(c.sent));
    return qstrdup(qPrintable(text));
}
} // namespace QTest

class tst_PendingSends : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settle_data()
    {
        QTest::addColumn<QList<Send>>("sends");
        QTest::addColumn<SendCut>("cut");
        QTest::addColumn<QList<Cut>>("told");
        QTest::addColumn<qint64>("left");     // sends still waited for afterwards
        QTest::addColumn<qsizetype>("entries");

        QTest::newRow("one file cut part way") << QList<Send>{{5, 100, A}} << cutOf(5, 40, 5)
                                               << QList<Cut>{{A, 1, 100, 40}} << qint64(0) << qsizetype(0);
        QTest::newRow("before the cut: went whole, or another link") << QList<Send>{{3, 100, A}} << cutOf(5, 0, 7)
                                                                     << QList<Cut>{} << qint64(1) << qsizetype(1);
        QTest::newRow("after the cut's last send: a later link") << QList<Send>{{9, 100, A}} << cutOf(5, 0, 7)
                                                                 << QList<Cut>{} << qint64(1) << qsizetype(1);
        // All 100 of its 100 bytes went, so nothing is told, yet the send is settled and no longer
        // waited for.
        QTest::newRow("the cut's first send went whole after all")
            << QList<Send>{{5, 100, A}} << cutOf(5, 100, 5) << QList<Cut>{} << qint64(0) << qsizetype(0);
        // The 10 bytes belong to send 4, which isn't held here, so send 6 is told with 0 sent.
        // Send 3 lies before the cut and stays.
        QTest::newRow("not ours at the cut, ours behind it")
            << QList<Send>{{3, 100, A}, {6, 50, B}} << cutOf(4, 10, 6) << QList<Cut>{{B, 1, 50, 0}} << qint64(1)
            << qsizetype(1);
        QTest::newRow("several files, told together in order")
            << QList<Send>{{5, 100, A}, {6, 50, B}, {7, 10, C}} << cutOf(5, 30, 7)
            << QList<Cut>{{A, 1, 100, 30}, {B, 1, 50, 0}, {C, 1, 10, 0}} << qint64(0) << qsizetype(0);
        // Sends 4 to 6 are told as 3 sends of 30 bytes in all, 3 of them gone. Sends 1 to 3 and 7
        // to 10 stay, 7 sends in two entries.
        QTest::newRow("a run split by the cut") << run(1, 10, 10, A) << cutOf(4, 3, 6) << QList<Cut>{{A, 3, 30, 3}}
                                                << qint64(7) << qsizetype(2);
        // The cut's last send, 12, lies past the run's end: only 8 to 10 are told, and 1 to 7 stay
        // as one entry.
        QTest::newRow("a run the cut reaches the end of") << run(1, 10, 10, A) << cutOf(8, 0, 12)
                                                          << QList<Cut>{{A, 3, 30, 0}} << qint64(7) << qsizetype(1);
        QTest::newRow("a run cut from its first send on") << run(1, 4, 10, A) << cutOf(1, 9, 4)
                                                          << QList<Cut>{{A, 4, 40, 9}} << qint64(0) << qsizetype(0);
        QTest::newRow("interleaved by other sends: entries apart, one told")
            << QList<Send>{{2, 10, A}, {4, 10, A}, {6, 10, A}} << cutOf(3, 5, 5) << QList<Cut>{{A, 1, 10, 0}}
            << qint64(2) << qsizetype(2);
        // Entries are kept apart by length, but what is told is joined by name: 10 + 20 = 30
        // bytes, 5 of them gone.
        QTest::newRow("one name, two lengths: two entries, told as one")
            << QList<Send>{{1, 10, A}, {2, 20, A}} << cutOf(1, 5, 2) << QList<Cut>{{A, 2, 30, 5}} << qint64(0)
            << qsizetype(0);
        QTest::newRow("no cut at all") << QList<Send>{{1, 10, A}} << SendCut{} << QList<Cut>{} << qint64(1)
                                       << qsizetype(1);
    }

    void settle()
    {
        QFETCH(QList<Send>, sends);
        QFETCH(SendCut, cut);
        QFETCH(QList<Cut>, told);
        QFETCH(qint64, left);
        QFETCH(qsizetype, entries);
        PendingSends p = pendingOf(sends);
        // Settling changes the account, so the sends and entries left are counted only after it.
        QCOMPARE(p.settle(cut), told);
        QCOMPARE(p.sends(), left);
        QCOMPARE(p.entries(), entries);
        // A settled send is never told twice.
        const QList<Cut> again = p.settle(cut);
        QVERIFY(again.isEmpty());
    }

    void runsAreHeldAsOneEntry_data()
    {
        QTest::addColumn<QList<Send>>("sends");
        QTest::addColumn<qsizetype>("entries");
        QTest::newRow("a long repeat run") << run(1, 100000, 1024, A) << qsizetype(1);
        QTest::newRow("numbers not in a row") << QList<Send>{{1, 10, A}, {3, 10, A}} << qsizetype(2);
        QTest::newRow("another length") << QList<Send>{{1, 10, A}, {2, 11, A}} << qsizetype(2);
        QTest::newRow("another name") << QList<Send>{{1, 10, A}, {2, 10, B}} << qsizetype(2);
        // Neither a send numbered 0 nor one of length 0 is entered, so nothing waits to be
        // settled.
        QTest::newRow("no number (not a TCP send) or nothing sent")
            << QList<Send>{{0, 10, A}, {1, 0, A}} << qsizetype(0);
    }

    void runsAreHeldAsOneEntry()
    {
        QFETCH(QList<Send>, sends);
        QFETCH(qsizetype, entries);
        QCOMPARE(pendingOf(sends).entries(), entries);
    }

    void removeTakesOneSendOut_data()
    {
        QTest::addColumn<quint64>("removed");
        QTest::addColumn<qsizetype>("entries");
        QTest::addColumn<QList<Cut>>("told"); // by a cut over all of them
        // Taking out send 3 leaves 1 to 2 and 4 to 5 as two entries, still told as one Cut.
        QTest::newRow("from the middle of a run") << quint64(3) << qsizetype(2) << QList<Cut>{{A, 4, 40, 7}};
        // With send 1 gone, the cut's 7 bytes belong to no send held, so sent is 0.
        QTest::newRow("its first") << quint64(1) << qsizetype(1) << QList<Cut>{{A, 4, 40, 0}};
        QTest::newRow("its last") << quint64(5) << qsizetype(1) << QList<Cut>{{A, 4, 40, 7}};
        QTest::newRow("not there") << quint64(9) << qsizetype(1) << QList<Cut>{{A, 5, 50, 7}};
    }

    void removeTakesOneSendOut()
    {
        QFETCH(quint64, removed);
        QFETCH(qsizetype, entries);
        QFETCH(QList<Cut>, told);
        PendingSends p = pendingOf(run(1, 5, 10, A));
        p.remove(removed);
        // Checked before the cut below, which settles every send left.
        QCOMPARE(p.entries(), entries);
        // The cut's first send is send 1, of which 7 bytes went.
        QCOMPARE(p.settle(cutOf(1, 7, 5)), told);
    }
};

QTEST_GUILESS_MAIN(tst_PendingSends)
#include "tst_pendingsends.moc"
