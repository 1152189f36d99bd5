// Following the send area edit by edit for the real-time send.
#include "codec/RealtimeText.h"

#include <QList>
#include <QPair>
#include <QtTest>

using EditSteps = QList<QPair<QString, int>>;
// Registers the list of (text, caret) steps with Qt's metatype system, so that a test column can
// carry it. The alias keeps the template's commas out of the macro argument.
Q_DECLARE_METATYPE(EditSteps)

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
};

QTEST_GUILESS_MAIN(tst_RealtimeText)
#include "tst_realtimetext.moc"
