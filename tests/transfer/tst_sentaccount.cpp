// The sent total's account since its last reset: what a link's cut takes back is what it
// says never left, as far as it was counted since the reset, send by send.
#include "transfer/SentAccount.h"

#include <QtTest>

namespace {

constexpr qint64 MiB = 1 << 20;

// What happens to the account: a send taken, bytes of a file counted, the counters reset.
struct Step {
    enum Op { Take, FileCounted, Reset } op;
    quint64 id = 0;
    qint64 bytes = 0;
};
Step take(quint64 id) { return {Step::Take, id, 0}; }
Step fileCounted(quint64 id, qint64 bytes) { return {Step::FileCounted, id, bytes}; }
const Step reset{Step::Reset};

// A cut of the sends cutId..lastId, dropping what is listed (send, bytes).
SendCut cutOf(quint64 cutId, quint64 lastId, const QList<std::pair<quint64, qint64>> &dropped)
{
    SendCut c;
    c.cutId = cutId;
    c.lastId = lastId;
    for (const auto &[id, bytes] : dropped)
        c.addDropped(id, bytes);
    return c;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(QList<SendCut>)

class tst_SentAccount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void takeBack_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<SendCut>>("cuts"); // arriving after the steps, in order
        QTest::addColumn<QList<qint64>>("back");  // what each takes back

        QTest::newRow("no reset: all of it") << QList<Step>{take(1), take(2)}
                                             << QList<SendCut>{cutOf(1, 2, {{1, 100}, {2, 50}})}
                                             << QList<qint64>{150};
        QTest::newRow("sends taken since the reset: all of it")
            << QList<Step>{take(1), take(2), reset, take(3), take(4)}
            << QList<SendCut>{cutOf(3, 4, {{3, 100}, {4, 50}})} << QList<qint64>{150};
        QTest::newRow("sends taken before the reset: none of it")
            << QList<Step>{take(1), take(2), reset} << QList<SendCut>{cutOf(1, 2, {{1, 30}, {2, 50}})}
            << QList<qint64>{0};
        // A file to a peer that does not read, the link closed and left to linger, the
        // counters reset, 20000 bytes sent on a new link; then the old link's cut.
        QTest::newRow("an old link's file after a reset, a new link's data")
            << QList<Step>{take(1), fileCounted(1, 11 * MiB), reset, take(2)}
            << QList<SendCut>{cutOf(1, 1, {{1, 7 * MiB}})} << QList<qint64>{0};
        QTest::newRow("a file across the reset: what was counted since, if less")
            << QList<Step>{take(1), fileCounted(1, 8 * MiB), reset, fileCounted(1, 3 * MiB)}
            << QList<SendCut>{cutOf(1, 1, {{1, 5 * MiB}})} << QList<qint64>{3 * MiB};
        QTest::newRow("a file across the reset: what never left, if less")
            << QList<Step>{take(1), fileCounted(1, 8 * MiB), reset, fileCounted(1, 3 * MiB)}
            << QList<SendCut>{cutOf(1, 1, {{1, 1 * MiB}})} << QList<qint64>{1 * MiB};
        // Behind a file still going out, data taken before the reset and after it: the old
        // data comes off nothing, the file its share, the new data all of it.
        QTest::newRow("one cut over both accounts")
            << QList<Step>{take(1), fileCounted(1, 4 * MiB), take(2), reset, fileCounted(1, 2 * MiB), take(3)}
            << QList<SendCut>{cutOf(1, 3, {{1, 1 * MiB}, {2, 1000}, {3, 500}})} << QList<qint64>{1 * MiB + 500};
        QTest::newRow("a file taken since the reset: all its bytes")
            << QList<Step>{take(1), reset, take(2), fileCounted(2, 3 * MiB)}
            << QList<SendCut>{cutOf(2, 2, {{2, 2 * MiB}})} << QList<qint64>{2 * MiB};
        QTest::newRow("two resets: only the last one's account")
            << QList<Step>{take(1), fileCounted(1, 100), reset, fileCounted(1, 100), take(2), reset,
                           fileCounted(1, 10)}
            << QList<SendCut>{cutOf(1, 2, {{1, 500}, {2, 70}})} << QList<qint64>{10};
        // A UDP send leaves the socket's last number at 0; the sends before it stay old.
        QTest::newRow("no number after a UDP send")
            << QList<Step>{take(5), take(0), reset} << QList<SendCut>{cutOf(5, 5, {{5, 40}})} << QList<qint64>{0};
        QTest::newRow("another link's cut leaves a file across the reset waiting")
            << QList<Step>{take(1), fileCounted(1, 50), take(2), reset, fileCounted(1, 20), take(3)}
            << QList<SendCut>{cutOf(3, 3, {{3, 9}}), cutOf(1, 2, {{1, 30}, {2, 5}})} << QList<qint64>{9, 20};
        QTest::newRow("a settled file is not taken back again")
            << QList<Step>{take(1), reset, fileCounted(1, 20)}
            << QList<SendCut>{cutOf(1, 1, {{1, 30}}), cutOf(1, 1, {{1, 30}})} << QList<qint64>{20, 0};
        QTest::newRow("nothing dropped") << QList<Step>{take(1)} << QList<SendCut>{cutOf(1, 1, {})}
                                         << QList<qint64>{0};
    }

    void takeBack()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QList<SendCut>, cuts);
        QFETCH(QList<qint64>, back);
        SentAccount account;
        for (const Step &s : steps) {
            switch (s.op) {
            case Step::Take:
                account.noteTaken(s.id);
                break;
            case Step::FileCounted:
                account.noteFileCounted(s.id, s.bytes);
                break;
            case Step::Reset:
                account.restart();
                break;
            }
        }
        QList<qint64> took;
        for (const SendCut &c : cuts)
            took << account.takeBack(c);
        QCOMPARE(took, back);
    }
};

QTEST_GUILESS_MAIN(tst_SentAccount)
#include "tst_sentaccount.moc"
