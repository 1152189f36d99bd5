// The receive area on its own: how text is shown, the cap, refreshes that split a CR LF, and
// the logical text following what the user types.
#include "support/ReceiveAreaProbe.h"
#include "support/TestSupport.h"

#include "transfer/ReceiveArea.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {

// QTextDocument::toRawText() puts U+2029 between blocks, so expectShown() passes it to
// displayText() as the break and both sides compare unit for unit.
constexpr QChar Para(0x2029);

// The length is given because a plain literal conversion, as in S(), stops at the first null:
// nul("a\0b", 3) keeps all three units.
QString nul(const char *s, qsizetype n) { return QString::fromLatin1(s, n); }
QString S(const char *s) { return QString::fromLatin1(s); }

// Keys for the edit table: '\b' Backspace, '\x7f' Delete, '\n' Return, '\x01' Shift+Return,
// '\x02' select all; anything else is typed as it stands.
void press(QWidget *w, const QString &keys)
{
    // Mind hex escapes in key strings: "\x02q" is select all and then q, because q is no hex
    // digit, but "\x02a" would be the single character 0x2a and type an asterisk.
    for (QChar c : keys) {
        switch (c.unicode()) {
        case '\b': QTest::keyClick(w, Qt::Key_Backspace); break;
        case 0x7f: QTest::keyClick(w, Qt::Key_Delete); break;
        case '\n': QTest::keyClick(w, Qt::Key_Return); break;
        case 0x01: QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier); break;
        case 0x02: QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); break;
        default: QTest::keyClicks(w, QString(c));
        }
    }
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so every row starts with a new widget,
// an empty area and mostShown at 0.
class tst_ReceiveArea : public QObject {
    Q_OBJECT

private:
    // The area is built on this widget's raw pointer, so the widget is declared first and
    // destroyed last, here as in cleanup().
    std::unique_ptr<QPlainTextEdit> edit;
    std::unique_ptr<ReceiveArea> area;
    int mostShown = 0; // the most display units the widget has held

    QString raw() const { return edit->document()->toRawText(); }
    // The widget shows exactly the logical text once the area has refreshed.
    void expectShown()
    {
        // append() only leaves a refresh pending, so the widget may lag behind text() until the
        // event loop has run.
        QVERIFY(waitFor([&] { return !ReceiveAreaProbe::refreshPending(*area); }));
        // The whole text is converted from its start, hence no CR before it. However the arrivals
        // were split, the widget must end up as if everything had been shown at once.
        QCOMPARE(raw(), ReceiveArea::displayText(area->text(), false, Para));
    }
    // Adds to what is there rather than replacing it, and shows it at once. The area's own
    // setText() replaces the text and leaves the refresh to come.
    void setText(const QString &t)
    {
        area->append(t);
        area->flush();
    }

private Q_SLOTS:
    void init()
    {
        edit = std::make_unique<QPlainTextEdit>();
        area = std::make_unique<ReceiveArea>(edit.get());
        mostShown = 0;
        // Records the peak on every document change, so an overshoot that is gone again before the
        // checks is still caught. characterCount() includes the final block separator: an empty
        // document counts 1, which gives 0 here.
        connect(edit->document(), &QTextDocument::contentsChange, this,
                [this] { mostShown = qMax(mostShown, edit->document()->characterCount() - 1); });
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
    }
    void cleanup()
    {
        area.reset();
        edit.reset();
    }

    void displayText_data()
    {
        // afterCr says that the text shown so far ended in a CR, whose break is already visible. A
        // leading LF then only completes that pair: "\n\nB" loses its first LF and shows "\nB".
        QTest::addColumn<QString>("logical");
        QTest::addColumn<bool>("afterCr");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF is one break") << QStringLiteral("A\r\nB") << false << QStringLiteral("A\nB");
        QTest::newRow("lone CR") << QStringLiteral("A\rB") << false << QStringLiteral("A\nB");
        QTest::newRow("lone LF") << QStringLiteral("A\nB") << false << QStringLiteral("A\nB");
        QTest::newRow("LF CR is two") << QStringLiteral("\n\r") << false << QStringLiteral("\n\n");
        QTest::newRow("null visible, rest kept") << nul("a\0b", 3) << false << QStringLiteral("a\u2400b");
        QTest::newRow("document marks") << QStringLiteral("\u2029\uFDD0") << false << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("LF completing a shown CR") << QStringLiteral("\nB") << true << QStringLiteral("B");
        QTest::newRow("only the first LF") << QStringLiteral("\n\nB") << true << QStringLiteral("\nB");
        QTest::newRow("other text after CR") << QStringLiteral("B\n") << true << QStringLiteral("B\n");
    }
    void displayText()
    {
        QFETCH(QString, logical);
        QFETCH(bool, afterCr);
        // Without a third argument the breaks come out as '\n', which is what the table expects.
        QTEST(ReceiveArea::displayText(logical, afterCr), "shown");
    }

    // Appending n units to a text of `start` units.
    void cap_data()
    {
        // Going over the cap empties the area completely, the new arrival included: 20000 + 20000
        // leaves 0, not the 7233 units beyond 32767.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("length");
        QTest::newRow("up to the cap") << 32766 << 1 << 32767;
        QTest::newRow("one past the cap") << 32767 << 1 << 0;
        QTest::newRow("past the cap from the middle") << 20000 << 20000 << 0;
        QTest::newRow("an arrival alone past the cap") << 0 << 40000 << 0;
        QTest::newRow("exactly the cap at once") << 0 << 32767 << 32767;
    }
    void cap()
    {
        QFETCH(int, start);
        QFETCH(int, added);
        QFETCH(int, length);
        setText(QString(start, u'a'));
        area->append(QString(added, u'b'));
        // Checked before any refresh, so the cap has to act within append() itself.
        QCOMPARE(area->length(), qsizetype(length));
        expectShown();
        // The peak counts, not the final state: with 32767 + 1 the widget must not show 32768
        // units even for a moment.
        QVERIFY(mostShown <= ReceiveArea::Cap);
        QCOMPARE(edit->textCursor().position(), edit->document()->characterCount() - 1);
        // Arrivals go on after an emptying.
        if (length == 0) {
            setText(QStringLiteral("xy"));
            QCOMPARE(area->text(), QStringLiteral("xy"));
            expectShown();
        }
    }

    void applyCap()
    {
        setText(QString(ReceiveArea::Cap, u'a'));
        QVERIFY(!area->applyCap());
        // The area's setText() takes text over the cap as it is; cutting is left to applyCap(),
        // which returns true only when it had to empty the area.
        area->setText(QString(ReceiveArea::Cap + 1, u'a'));
        QVERIFY(area->applyCap());
        QVERIFY(area->text().isEmpty());
        expectShown();
        // applyCap() ran before the pending refresh, so the oversized text never reached the
        // widget.
        QVERIFY(mostShown <= ReceiveArea::Cap);
    }

    // Each piece is refreshed on its own.
    void crLfAcrossRefreshes_data()
    {
        // The area has to remember between refreshes that the last unit shown was a CR. An empty
        // piece must not clear that: "A\r", "", "\n" is still one break.
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("plain");
        QTest::newRow("CR | LF") << QStringList{"A\r", "\nB"} << QStringLiteral("A\nB");
        QTest::newRow("CR | text") << QStringList{"A\r", "C"} << QStringLiteral("A\nC");
        QTest::newRow("CR | CR LF") << QStringList{"A\r", "\r\nB"} << QStringLiteral("A\n\nB");
        QTest::newRow("LF | CR") << QStringList{"A\n", "\rB"} << QStringLiteral("A\n\nB");
        QTest::newRow("CR | LF | CR | LF") << QStringList{"\r", "\n", "\r", "\n"} << QStringLiteral("\n\n");
        QTest::newRow("CR | empty | LF") << QStringList{"A\r", "", "\n"} << QStringLiteral("A\n");
    }
    void crLfAcrossRefreshes()
    {
        QFETCH(QStringList, pieces);
        for (const QString &p : pieces)
            setText(p);
        // The logical text keeps every unit as it came; only the display merges CR LF.
        QCOMPARE(area->text(), pieces.join(QString()));
        QTEST(edit->toPlainText(), "plain");
        expectShown();
    }

    void refreshesCoalesce()
    {
        // A baseline, since the count need not start at 0 for a new area.
        const quint64 before = ReceiveAreaProbe::widgetWrites(*area);
        QString all;
        // No events are handled in this loop, so the refresh stays pending throughout. The pieces
        // add up to 890 units, far below the cap, so nothing is emptied on the way.
        for (int i = 0; i < 200; ++i) {
            const QString piece = QString::number(i) + QStringLiteral("\r\n");
            area->append(piece);
            all += piece;
        }
        QVERIFY(ReceiveAreaProbe::refreshPending(*area));
        QVERIFY(raw().isEmpty());
        expectShown();
        QCOMPARE(ReceiveAreaProbe::widgetWrites(*area), before + 1);
        QCOMPARE(area->text(), all);
    }

    void caretToEnd()
    {
        setText(QStringLiteral("first\r\nsecond"));
        edit->moveCursor(QTextCursor::Start);
        area->append(QStringLiteral("third"));
        area->flush();
        // A CR LF takes one position in the widget: 5 + 1 + 6 + 5 puts the caret at 17, though the
        // logical text has 18 units.
        QCOMPARE(edit->textCursor().position(), edit->document()->characterCount() - 1);
        // An arrival that shows nothing still brings the caret to the end.
        edit->moveCursor(QTextCursor::Start);
        area->append(QString());
        area->flush();
        QCOMPARE(edit->textCursor().position(), edit->document()->characterCount() - 1);
    }

    void nullShownVisibly()
    {
        setText(nul("a\0b\0", 4));
        QCOMPARE(area->length(), qsizetype(4));
        QCOMPARE(area->text(), nul("a\0b\0", 4));
        QCOMPARE(edit->toPlainText(), QStringLiteral("a\u2400b\u2400"));
    }

    void userEdits_data()
    {
        // Positions count what the widget shows, where a CR LF is one step: in "A\r\nB" position 2
        // lies between the break and B, so Backspace there removes both units and leaves "AB".
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("tail");     // appended, not yet shown, when the user types
        QTest::addColumn<int>("position");     // caret in the widget; -1 the end
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("typing after a CR LF") << S("A\r\nB") << S("") << -1 << S("C") << S("A\r\nBC");
        QTest::newRow("Enter is CR LF") << S("AB") << S("") << 1 << S("\n") << S("A\r\nB");
        QTest::newRow("Shift+Enter is CR LF") << S("AB") << S("") << 1 << S("\x01") << S("A\r\nB");
        QTest::newRow("Backspace over CR LF") << S("A\r\nB") << S("") << 2 << S("\b") << S("AB");
        QTest::newRow("Delete a lone CR") << S("A\rB") << S("") << 1 << S("\x7f") << S("AB");
        QTest::newRow("Delete a lone LF") << S("A\nB\r\nC") << S("") << 1 << S("\x7f") << S("AB\r\nC");
        // "A\r\r\nB" shows two breaks, the lone CR and then the CR LF. Deleting at 1 takes only
        // the CR, deleting at 2 takes the whole pair.
        QTest::newRow("first of two breaks") << S("A\r\r\nB") << S("") << 1 << S("\x7f") << S("A\r\nB");
        QTest::newRow("second of two breaks") << S("A\r\r\nB") << S("") << 2 << S("\x7f") << S("A\rB");
        QTest::newRow("null kept") << nul("x\0y", 3) << S("") << -1 << S("z") << nul("x\0yz", 4);
        // Backspace removes the X, which leaves CR and LF side by side in the logical text while
        // the widget still shows two breaks. The refresh then has to turn them into one.
        QTest::newRow("CR and LF brought together") << S("\rX\n") << S("") << 2 << S("\b") << S("\r\n");
        // Until the refresh shows them as one, the two breaks are still two to the user.
        QTest::newRow("then the first of them") << S("\rX\n") << S("") << 2 << S("\b\b") << S("\n");
        QTest::newRow("replace all") << S("A\r\nB\rC") << S("") << 0 << S("\x02q") << S("q");
        QTest::newRow("Enter over all, ending in a lone LF") << S("x\n") << S("") << 0 << S("\x02\n") << S("\r\n");
        // The widget shows only AB when x is typed at its start; the pending CD must stay behind
        // the edited part and not be lost.
        QTest::newRow("with text still to show") << S("AB") << S("CD") << 0 << S("x") << S("xABCD");
        // A CR shown before its LF came: the break shown is the whole CR LF once the LF is in.
        QTest::newRow("after a shown CR, LF to come") << S("A\r") << S("\nB") << -1 << S("x") << S("A\r\nxB");
        QTest::newRow("before a shown CR, LF to come") << S("A\r") << S("\nB") << 1 << S("x") << S("Ax\r\nB");
        QTest::newRow("Backspace over a CR whose LF came") << S("\r") << S("\n") << -1 << S("\b") << S("");
        QTest::newRow("Delete a CR whose LF came") << S("A\r") << S("\nB") << 1 << S("\x7f") << S("AB");
    }
    void userEdits()
    {
        QFETCH(QString, initial);
        QFETCH(QString, tail);
        QFETCH(int, position);
        QFETCH(QString, keys);
        setText(initial);
        // Not flushed, so the tail is in the logical text but not yet in the widget when the keys
        // arrive.
        area->append(tail);
        QTextCursor c = edit->textCursor();
        if (position < 0)
            c.movePosition(QTextCursor::End);
        else
            c.setPosition(position);
        // Set only after setText(), because a flush moves the caret to the end.
        edit->setTextCursor(c);
        QSignalSpy edited(area.get(), &ReceiveArea::edited);
        press(edit.get(), keys);
        QVERIFY(!edited.isEmpty());
        // Compared before the refresh: the logical text must follow the keys at once, not be read
        // back from the widget later.
        QTEST(area->text(), "text");
        expectShown();
    }

    void ownWritesAreNotEdits()
    {
        // The spy is in place before the first write, so both the append and the replacement must
        // change the widget without being taken for typing.
        QSignalSpy edited(area.get(), &ReceiveArea::edited);
        setText(QStringLiteral("A\r\nB"));
        area->setText(QStringLiteral("C"));
        area->flush();
        QVERIFY(edited.isEmpty());
    }

    // The cap applied on the user's edit, as the main window does, empties the area too.
    void userEditPastCap()
    {
        // applyCap() runs from inside the signal for the user's own edit, so the area has to stand
        // being emptied at that point. The typed b makes Cap + 1 units and goes with the rest.
        connect(area.get(), &ReceiveArea::edited, area.get(), [this] { area->applyCap(); });
        setText(QString(ReceiveArea::Cap, u'a'));
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit.get(), QStringLiteral("b"));
        QVERIFY(area->text().isEmpty());
        expectShown();
        // The area works on afterwards.
        QTest::keyClicks(edit.get(), QStringLiteral("c"));
        // Exactly "c" shows that nothing of the old text, nor of its positions, outlived the
        // emptying.
        QCOMPARE(area->text(), QStringLiteral("c"));
    }
};

QTEST_MAIN(tst_ReceiveArea)
#include "tst_receivearea.moc"
