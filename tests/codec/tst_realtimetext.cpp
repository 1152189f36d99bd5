// Following the send area edit by edit for the real-time send.
#include "codec/RealtimeText.h"
#include "support/WholeTextFollower.h"

#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QtTest>

using EditSteps = QList<QPair<QString, int>>;
// Registers the list of (text, caret) steps with Qt's metatype system, so that a test column can
// carry it. The alias keeps the template's commas out of the macro argument.
Q_DECLARE_METATYPE(EditSteps)

namespace {

// One change as a text box's document reports it: at `pos`, `removed` units went and
// `added` came; the caret after it. `sent` marks the whole text sent after the change.
struct Report {
    int pos;
    int removed;
    QString added;
    int caret;
    bool sent = false;
};
using Reports = QList<Report>;

// The box's text in plain form, as the box itself shows it.
QString plainOf(const QString &raw)
{
    QString p = raw;
    for (QChar &c : p)
        c = plainChar(c);
    return p;
}

} // namespace

Q_DECLARE_METATYPE(Reports)

class tst_RealtimeText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the text before and after one edit and the caret after it. The expected edit
    // replaces `removed` UTF-16 units of `before` at `pos` with `added` units of `after`, so the
    // size of `before` less `removed` plus `added` is the size of `after`.
    void findEdit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("added");
        QTest::newRow("no change") << "ab" << "ab" << 1 << 2 << 0 << 0;
        QTest::newRow("typed at end") << "ab" << "abc" << 3 << 2 << 0 << 1;
        QTest::newRow("typed at start") << "ab" << "xab" << 1 << 0 << 0 << 1;
        // The two texts allow only one place for the x, so a caret that disagrees changes nothing.
        QTest::newRow("caret elsewhere") << "ab" << "xab" << 3 << 0 << 0 << 1;
        QTest::newRow("caret out of range") << "ab" << "abc" << -1 << 2 << 0 << 1;
        // Three insertions turn "ab" into "abab", and the caret picks one: it stands just after
        // the pasted text, so pos is caret less added. Here 3 - 2 = 1; the next two rows give 4 -
        // 2 = 2 and 2 - 2 = 0.
        QTest::newRow("pasted ba between a and b") << "ab" << "abab" << 3 << 1 << 0 << 2;
        QTest::newRow("pasted ab at end") << "ab" << "abab" << 4 << 2 << 0 << 2;
        QTest::newRow("pasted ab at start") << "ab" << "abab" << 2 << 0 << 0 << 2;
        QTest::newRow("repeated letter") << "aaa" << "aaaa" << 2 << 1 << 0 << 1;
        QTest::newRow("deleted") << "abc" << "ac" << 1 << 1 << 1 << 0;
        QTest::newRow("replaced") << "abc" << "axc" << 2 << 1 << 1 << 1;
        QTest::newRow("cleared") << "abc" << "" << 0 << 0 << 3 << 0;
        // Both characters share their high surrogate. A plain comparison of units would split the
        // pair at position 2; the edit has to step back to 1 and take both halves.
        QTest::newRow("pair, low half differs") << QStringLiteral("a\U0001F600") << QStringLiteral("a\U0001F601") << 3
                                                << 1 << 2 << 2;
        // Here the low surrogate is shared, so it is the common end that must not begin inside a
        // pair.
        QTest::newRow("pair, high half differs") << QStringLiteral("\U0001F600b") << QStringLiteral("\U0002F600b") << 2
                                                 << 0 << 2 << 2;
    }

    void findEdit()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, caret);
        QFETCH(int, pos);
        QFETCH(int, removed);
        QFETCH(int, added);
        // The leading :: is needed, as the slot of the same name hides the function under test.
        QCOMPARE(::findEdit(before, after, caret), (TextEdit{pos, removed, added}));
    }

    // Text sent, then edits (text, caret): what is pending for the next send.
    void realtimeText_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<EditSteps>("edits");
        QTest::addColumn<QString>("pending");
        QTest::newRow("typed at end") << "ab" << EditSteps{{"abc", 3}} << "c";
        QTest::newRow("inserted mid-text") << "abcd" << EditSteps{{"abXcd", 3}} << "X";
        // Pending text is gathered in text order from both sides of the sent "hello", which is
        // itself left out.
        QTest::newRow("two places") << "hello" << EditSteps{{"Xhello", 1}, {"XhelloY", 7}} << "XY";
        QTest::newRow("pending deleted") << "ab" << EditSteps{{"abc", 3}, {"ab", 2}} << "";
        QTest::newRow("sent letter replaced") << "ab" << EditSteps{{"ax", 2}} << "x";
        QTest::newRow("sent letter deleted, then typed") << "abc" << EditSteps{{"ab", 2}, {"abd", 3}} << "d";
        QTest::newRow("repeated letters pasted between") << "ab" << EditSteps{{"abab", 3}} << "ba";
        QTest::newRow("cleared") << "abc" << EditSteps{{"", 0}} << "";
        // Clearing also forgets what was sent: the same letters typed again are pending again.
        QTest::newRow("cleared, then typed") << "abc" << EditSteps{{"", 0}, {"abc", 3}} << "abc";
        QTest::newRow("CJK") << QStringLiteral("中") << EditSteps{{QStringLiteral("中文字"), 3}} << QStringLiteral("文字");
    }

    void realtimeText()
    {
        QFETCH(QString, sent);
        QFETCH(EditSteps, edits);
        RealtimeText t;
        // Following from an empty text makes all of `sent` pending; markSent() then sets the
        // starting point for the edits.
        t.follow(sent, int(sent.size()));
        QCOMPARE(t.pending(), sent);
        t.markSent();
        QCOMPARE(t.pending(), QString());
        for (const auto &e : edits)
            t.follow(e.first, e.second);
        // Needs at least one step in every row, as last() must not be called on an empty list.
        QCOMPARE(t.text(), edits.last().first);
        QTEST(t.pending(), "pending");
    }

    void sendForm_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no break") << "ab c" << "ab c";
        QTest::newRow("line feed") << "a\nb" << "a\r\nb";
        QTest::newRow("breaks at both ends") << "\nab\n\n" << "\r\nab\r\n\r\n";
        QTest::newRow("paragraph and line separators") << QStringLiteral("a\u2029b\u2028c") << "a\r\nb\r\nc";
        QTest::newRow("frame marks") << QStringLiteral("\uFDD0a\uFDD1") << "\r\na\r\n";
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << "a b";
        QTest::newRow("pair beside a break") << QStringLiteral("\U0001F600\u2029") << QStringLiteral("\U0001F600\r\n");
    }
    void sendForm()
    {
        QFETCH(QString, box);
        QTEST(::sendForm(box), "sent");
    }

    // Changes reported by range, against the whole-text follower given the whole texts: the
    // same characters are pending after every change. The text starts sent.
    void rangesFollowAsWholeTexts_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Reports>("reports");
        const QString para = QStringLiteral("\u2029");
        QTest::newRow("break typed before a break") << "a\nb" << Reports{{1, 0, para, 2}};
        QTest::newRow("break typed after a break") << "a\nb" << Reports{{2, 0, para, 3}};
        QTest::newRow("break typed at both ends") << "ab" << Reports{{0, 0, para, 1}, {3, 0, para, 4}};
        QTest::newRow("lines pasted at a break") << "a\nb" << Reports{{1, 0, QStringLiteral("x\u2029y\u2029"), 5}};
        QTest::newRow("break deleted, then typed again") << "a\nb" << Reports{{1, 1, {}, 1}, {1, 0, para, 2}};
        QTest::newRow("line separator for a paragraph one")
            << "a\nb" << Reports{{1, 1, QStringLiteral("\u2028"), 2}};
        QTest::newRow("selection ending at a break replaced")
            << "ab\ncd" << Reports{{1, 2, QStringLiteral("b\u2029x"), 4}};
        QTest::newRow("selection across lines replaced")
            << "ab\ncd\nef" << Reports{{1, 6, QStringLiteral("X\u2029Y"), 4}};
        QTest::newRow("paste over a selection, same head and tail")
            << "hello world" << Reports{{0, 11, QStringLiteral("hello there world"), 17}};
        QTest::newRow("paste over a selection, same text") << "abcabc" << Reports{{2, 3, QStringLiteral("cab"), 5}};
        QTest::newRow("pending letter in a replaced selection")
            << "XYZ" << Reports{{0, 0, QStringLiteral("a"), 1}, {0, 3, QStringLiteral("aXQ"), 3}};
        QTest::newRow("whole text set again, one letter more")
            << "ab\ncd" << Reports{{0, 5, QStringLiteral("ab\u2029cXd"), 0}};
        QTest::newRow("whole text set again, the same") << "ab" << Reports{{0, 2, QStringLiteral("ab"), 0}};
        QTest::newRow("reported past the end (emptied)") << "abc" << Reports{{0, 4, {}, 0}, {0, 0, QStringLiteral("ab"), 2}};
        QTest::newRow("repeated letters, caret left of the change")
            << "aaaa" << Reports{{2, 0, QStringLiteral("a"), 2}, {1, 0, QStringLiteral("b"), 2}, {0, 0, QStringLiteral("a"), 0}};
        QTest::newRow("undo of a typed repeat (caret where it was)")
            << "abab" << Reports{{4, 0, QStringLiteral("ab"), 6}, {2, 2, {}, 2}};
        QTest::newRow("pair typed between two pairs")
            << QStringLiteral("\U0001F600\U0001F600") << Reports{{2, 0, QStringLiteral("\U0001F601"), 4}};
        QTest::newRow("low half of a pair replaced")
            << QStringLiteral("a\U0001F600") << Reports{{2, 1, QString(QChar(0xDE01)), 3}};
        QTest::newRow("pair deleted and typed again")
            << QStringLiteral("x\U0001F600y") << Reports{{1, 2, {}, 1}, {1, 0, QStringLiteral("\U0001F600"), 3}};
        QTest::newRow("no-break space for a blank") << "a b" << Reports{{1, 1, QStringLiteral("\u00A0"), 2}};
        QTest::newRow("sent in between") << "ab" << Reports{{2, 0, QStringLiteral("c"), 3, true}, {0, 1, {}, 0}, {0, 0, QStringLiteral("b"), 1}};
    }
    void rangesFollowAsWholeTexts()
    {
        QFETCH(QString, start);
        QFETCH(Reports, reports);
        RealtimeText byRange;
        WholeTextFollower whole;
        QString raw = start;
        byRange.follow(start, start.size());
        whole.follow(plainOf(start), start.size());
        byRange.markSent();
        whole.markSent();
        for (const Report &r : reports) {
            const int removed = std::min(r.removed, int(raw.size()) - r.pos); // a report past the end
            raw.replace(r.pos, removed, r.added);
            byRange.follow(r.pos, r.removed, r.added, r.caret);
            whole.follow(plainOf(raw), r.caret);
            QCOMPARE(byRange.text(), plainOf(raw));
            QCOMPARE(byRange.pending(), whole.pending());
            if (r.sent) {
                byRange.markSent();
                whole.markSent();
            }
        }
    }

    // The same over many random changes of a text full of repeats, breaks and pairs, each
    // reported over a range wider than the change by a random amount, with the caret
    // mostly where typing leaves it; from a fixed seed, so every run makes the same ones.
    void randomRangesFollowAsWholeTexts()
    {
        QRandomGenerator rng(20261230);
        const QStringList pieces{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("\u2029"),
                                 QStringLiteral("\u2028"), QStringLiteral(" "), QStringLiteral("\u00A0"),
                                 QStringLiteral("\U0001F600"), QStringLiteral("\U0001F601"), QStringLiteral("中")};
        auto pieceAt = [&](const QString &t, qsizetype i) { // a unit index not inside a pair
            return (i > 0 && i < t.size() && t[i].isLowSurrogate()) ? i - 1 : i;
        };
        RealtimeText byRange;
        WholeTextFollower whole;
        QString raw;
        for (int step = 0; step < 4000; ++step) {
            const qsizetype pos = pieceAt(raw, rng.bounded(int(raw.size()) + 1));
            const qsizetype end = pieceAt(raw, std::min<qsizetype>(raw.size(), pos + rng.bounded(4)));
            QString in;
            for (int n = rng.bounded(step % 50 == 0 ? 40 : 4); n > 0; --n)
                in += pieces[rng.bounded(int(pieces.size()))];
            raw.replace(pos, end - pos, in);
            qsizetype caret = pos + in.size();
            if (rng.bounded(8) == 0)
                caret = pieceAt(raw, rng.bounded(int(raw.size()) + 1));
            // The report widened by up to three units on each side, as a document may give it.
            const qsizetype from = std::max<qsizetype>(0, pos - rng.bounded(4));
            const qsizetype after = std::min<qsizetype>(raw.size() - pos - in.size(), rng.bounded(4));
            const qsizetype removedReported = (pos - from) + (end - pos) + after;
            byRange.follow(from, removedReported, QStringView(raw).mid(from, pos - from + in.size() + after), caret);
            whole.follow(plainOf(raw), caret);
            QCOMPARE(byRange.text(), plainOf(raw));
            QCOMPARE(byRange.pending(), whole.pending());
            if (rng.bounded(10) == 0) {
                byRange.markSent();
                whole.markSent();
            }
            if (raw.size() > 400) {
                byRange.follow(0, raw.size(), {}, 0);
                whole.follow(QString(), 0);
                raw.clear();
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_RealtimeText)
#include "tst_realtimetext.moc"
