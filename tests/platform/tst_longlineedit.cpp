// The box that holds long lines in pieces: what it holds after pastes and edits, how keys,
// copying, dropping, undo and redo go over its breaks between pieces, and its text as the
// program reads it, on a real box.
#include "support/EditScript.h"
#include "support/LongLineEditProbe.h"

#include "codec/Encoding.h"
#include "platform/LongLineEdit.h"
#include "platform/TextBoxText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

namespace {

constexpr qsizetype Longest = PieceSizes{}.longest;

// `n` units of hex digits without a blank.
QString digits(qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        s[i] = QChar(u"0123456789ABCDEF"[(i * 7 + i / 16) % 16]);
    return s;
}

// A text as a document holds it: each line break one paragraph break.
QString asHeld(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::ParagraphSeparator));
    text.replace(u'\r', QChar::ParagraphSeparator).replace(u'\n', QChar::ParagraphSeparator);
    return text;
}

// The box's selection, in its text's positions.
QPair<qsizetype, qsizetype> textSelection(const LongLineEdit &box)
{
    const QTextCursor c = box.textCursor();
    return {box.pieceBreaks().textPosition(c.anchor()), box.pieceBreaks().textPosition(c.position())};
}

} // namespace

class tst_LongLineEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<LongLineEdit> box;

    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
    }
    void putCaret(qsizetype docPos, qsizetype anchor = -1)
    {
        QTextCursor c = box->textCursor();
        c.setPosition(int(anchor < 0 ? docPos : anchor));
        c.setPosition(int(docPos), QTextCursor::KeepAnchor);
        box->setTextCursor(c);
    }
    qsizetype firstBreak() const { return box->pieceBreaks().positions().front(); }

private Q_SLOTS:
    void init()
    {
        box = std::make_unique<LongLineEdit>();
        box->resize(425, 97); // the send area's size
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->show();
        box->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }
    void cleanup()
    {
        box.reset();
        QGuiApplication::clipboard()->clear();
    }

    // Pasted, in an empty box or into what it holds: the text is what was pasted, in pieces
    // no longer than the longest, each beside a break no shorter than the shortest, the caret
    // right after the paste, and a line no longer than the longest kept whole.
    void pastesAreHeldInPieces_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret"); // in the text before; -1 at its end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("breaks"); // the box's breaks after it; -1 for any but none
        const QString pair = QStringLiteral("\U0001F600");
        QTest::newRow("a line of the longest") << QString() << -1 << digits(Longest) << 0;
        QTest::newRow("one more") << QString() << -1 << digits(Longest + 1) << 1;
        QTest::newRow("a mebibyte") << QString() << -1 << digits(1 << 20) << -1;
        QTest::newRow("lines around long runs, CR LF and a lone CR")
            << QString() << -1 << QStringLiteral("ab\n") + digits(3 * Longest) + QStringLiteral("\r\ncd\r") + digits(Longest + 5) + u'\n' << -1;
        QTest::newRow("CR LF right after the longest") << QString() << -1 << digits(Longest) + QStringLiteral("\r\n") + digits(Longest) << 0;
        QTest::newRow("surrogate pairs only") << QString() << -1 << pair.repeated(Longest) << -1;
        QTest::newRow("words") << QString() << -1 << QStringLiteral("abc de ").repeated(Longest / 2) << -1;
        QTest::newRow("into the middle of a long line") << digits(Longest) << int(Longest / 2) << digits(Longest) << -1;
        QTest::newRow("a short text into a long line") << digits(Longest) << 5 << QStringLiteral("xyz") << -1;
        QTest::newRow("a short text at the start of a piece") << digits(Longest + 1) << 0 << QStringLiteral("xyz") << 1;
        QTest::newRow("a long text at the start of a piece") << digits(Longest + 1) << 0 << digits(Longest + 1) << -1;
        QTest::newRow("lines into a long line") << digits(Longest) << 100 << QStringLiteral("x\ny\n") + digits(Longest) << -1;
    }
    void pastesAreHeldInPieces()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(int, breaks);
        if (!before.isEmpty())
            paste(before);
        const qsizetype at = caret < 0 ? textBoxLength(box.get()) : caret;
        putCaret(box->pieceBreaks().documentPosition(at, false));
        paste(pasted);
        QString expected = asHeld(before);
        expected.insert(at, asHeld(pasted));
        QCOMPARE(textBoxRawText(box.get()), expected);
        QCOMPARE(LongLineEditProbe::faults(*box), QString());
        QCOMPARE(textBoxCaret(box.get()), at + asHeld(pasted).size());
        if (breaks >= 0)
            QCOMPARE(box->pieceBreaks().count(), breaks);
        else
            QVERIFY(box->pieceBreaks().count() > 0);
        // Words stay whole: every piece of a line of words but its last ends after a blank.
        if (pasted.startsWith(QLatin1String("abc de"))) {
            for (qsizetype at : box->pieceBreaks().positions())
                QCOMPARE(box->document()->characterAt(int(at - 1)), QChar(u' '));
        }
    }

    // Keys at one of the box's breaks, from the place before it and the one after it (one
    // place in the text): each moves or deletes as in one line.
    void keysStepOverBreaks_data()
    {
        QTest::addColumn<bool>("after"); // the caret after the break, or before it
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("moved");    // the caret's move in the text
        QTest::addColumn<int>("anchored"); // the selection's anchor, from the break, in the text
        QTest::addColumn<int>("deleted");  // the unit deleted, from the break; 0 for none
        for (bool after : {false, true}) {
            const QByteArray side = after ? "after, " : "before, ";
            QTest::newRow(side + "Left") << after << "Left" << -1 << -1 << 0;
            QTest::newRow(side + "Right") << after << "Right" << 1 << 1 << 0;
            QTest::newRow(side + "Shift+Left") << after << "Shift+Left" << -1 << 0 << 0;
            QTest::newRow(side + "Shift+Right") << after << "Shift+Right" << 1 << 0 << 0;
            QTest::newRow(side + "Backspace") << after << "Backspace" << -1 << -1 << -1;
            QTest::newRow(side + "Delete") << after << "Del" << 0 << 0 << 1;
        }
    }
    void keysStepOverBreaks()
    {
        QFETCH(bool, after);
        QFETCH(QString, key);
        QFETCH(int, moved);
        QFETCH(int, anchored);
        QFETCH(int, deleted);
        const QString text = digits(Longest + 1);
        paste(text);
        QCOMPARE(box->pieceBreaks().count(), 1);
        const qsizetype at = box->pieceBreaks().textPosition(firstBreak());
        putCaret(firstBreak() + (after ? 1 : 0));
        runEditStep(box.get(), QStringLiteral("key:") + key);
        QString expected = text;
        if (deleted != 0)
            expected.remove(deleted < 0 ? at - 1 : at, 1);
        QCOMPARE(textBoxRawText(box.get()), expected);
        QCOMPARE(textSelection(*box), (QPair<qsizetype, qsizetype>(at + anchored, at + moved)));
        QCOMPARE(LongLineEditProbe::faults(*box), QString());
    }

    // Keys at and around a break give what they give in a box that holds the line whole: the
    // same text, the same selection. From a place given in the text, on either side of the
    // break where it stands at one.
    void keysActAsInOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from"); // from the first break, in the text
        QTest::addColumn<bool>("after"); // after the break where the place is at one
        QTest::addColumn<QStringList>("keys");
        const QString word = digits(Longest + 1);
        const QString words = QStringLiteral("ab ") + word + QStringLiteral(" cd");
        const QString pairs = QStringLiteral("\U0001F600").repeated(Longest / 2 + 1);
        auto row = [](const QByteArray &name, const QString &text, int from, bool after, const QStringList &keys) {
            QTest::newRow(name) << text << from << after << keys;
        };
        for (bool after : {false, true}) {
            const QByteArray side = after ? "after: " : "before: ";
            row(side + "words right", words, 0, after, {"Ctrl+Right", "Ctrl+Right"});
            row(side + "words left", words, 0, after, {"Ctrl+Left", "Ctrl+Left"});
            row(side + "words selected both ways", words, 0, after, {"Ctrl+Shift+Right", "Ctrl+Shift+Left", "Ctrl+Shift+Left"});
            row(side + "word deleted back", words, 0, after, {"Ctrl+Backspace"});
            row(side + "word deleted on", words, 0, after, {"Ctrl+Del"});
            row(side + "characters selected over it and deleted", words, -2, after, {"Shift+Right", "Shift+Right", "Shift+Right", "Backspace"});
            row(side + "a pair each way", pairs, 0, after, {"Right", "Shift+Left", "Shift+Left", "Left", "Del", "Backspace"});
            row(side + "selection collapsed by arrows", words, -1, after, {"Shift+Right", "Shift+Right", "Left", "Shift+Left", "Right"});
            row(side + "characters selected over it and replaced by a line break", words, -1, after, {"Shift+Right", "Shift+Right", "Return"});
            row(side + "a selection of the break alone", words, 0, after, {"Shift+Left", "Shift+Right", "Left", "Shift+Right", "Shift+Left", "Right"});
            row(side + "line break typed and taken back", words, 0, after, {"Return", "Backspace", "Return", "Left", "Del"});
        }
        row("word moves from far before", words, -300, false, {"Ctrl+Right", "Ctrl+Right", "Ctrl+Left"});
    }
    void keysActAsInOneLine()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(bool, after);
        QFETCH(QStringList, keys);
        paste(text);
        QCOMPARE(box->pieceBreaks().count(), 1);
        const qsizetype at = box->pieceBreaks().textPosition(firstBreak()) + from;
        putCaret(box->pieceBreaks().documentPosition(at, after));
        QPlainTextEdit whole;
        whole.resize(box->size());
        whole.setPlainText(text);
        QTextCursor c = whole.textCursor();
        c.setPosition(int(at));
        whole.setTextCursor(c);
        for (const QString &key : keys) {
            runEditStep(box.get(), QStringLiteral("key:") + key);
            runEditStep(&whole, QStringLiteral("key:") + key);
            QCOMPARE(textBoxRawText(box.get()), whole.document()->toRawText());
            const QTextCursor w = whole.textCursor();
            QCOMPARE(textSelection(*box), (QPair<qsizetype, qsizetype>(w.anchor(), w.position())));
            QCOMPARE(LongLineEditProbe::faults(*box), QString());
        }
    }

    // A selection over breaks copies, cuts and drags as the text without them; a paste or a
    // drop of it brings it back whole.
    void selectionsGiveTheTextWithoutBreaks()
    {
        const QString text = QStringLiteral("x\n") + digits(3 * Longest) + QStringLiteral("\ny");
        paste(text);
        QVERIFY(box->pieceBreaks().count() >= 2);
        const qsizetype from = box->pieceBreaks().textPosition(firstBreak()) - 3;
        const qsizetype to = box->pieceBreaks().textPosition(box->pieceBreaks().positions()[1]) + 3;
        putCaret(box->pieceBreaks().documentPosition(to, true), box->pieceBreaks().documentPosition(from, false));
        QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text.mid(from, to - from));
        QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);

        putCaret(box->pieceBreaks().documentPosition(to, true), box->pieceBreaks().documentPosition(from, false));
        QTest::keyClick(box.get(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text.mid(from, to - from));
        QString rest = text;
        rest.remove(from, to - from);
        QCOMPARE(textBoxRawText(box.get()), asHeld(rest));
        QCOMPARE(LongLineEditProbe::faults(*box), QString());

        // What a drag carries is what the box gives for its selection; dropped at the start.
        putCaret(box->pieceBreaks().documentPosition(to - 10, false), box->pieceBreaks().documentPosition(from - 10, false));
        std::unique_ptr<QMimeData> dragged(LongLineEditProbe::selectionData(*box));
        QCOMPARE(dragged->text(), rest.mid(from - 10, to - from));
        auto *data = new QMimeData;
        data->setText(text.mid(from, to - from));
        putCaret(0); // in view
        const QPoint start = box->cursorRect().center();
        QDragEnterEvent enter(start, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box->viewport(), &enter);
        QDropEvent drop(start, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box->viewport(), &drop);
        QCOMPARE(textBoxRawText(box.get()), asHeld(text.mid(from, to - from) + rest));
        QCOMPARE(LongLineEditProbe::faults(*box), QString());
        delete data;
    }

    // Each edit is undone and redone whole, with the cuts and joins it called for; the pieces
    // are as they were at each step.
    void undoAndRedoTakeWholeEdits_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("edit");
        const QString longest = QString::number(Longest);
        auto row = [](const char *name, const QStringList &setup, const QString &edit) {
            QTest::newRow(name) << setup << edit;
        };
        row("a long line pasted", {"paste:ab"}, "paste:{" + QString::number(3 * Longest) + "*5}");
        row("a piece typed past the longest", {"paste:{" + longest + "*5}"}, "type:x");
        row("a piece typed past the longest at its start", {"paste:{" + longest + "*5}", "caret:0"}, "type:x");
        row("a line break typed in a piece", {"paste:{" + QString::number(2 * Longest) + "*5}", "caret:brk1-20"}, "key:Return");
        row("a line break typed at a break", {"paste:{" + QString::number(2 * Longest) + "*5}", "caret:brk1>"}, "key:Return");
        row("a selection over a break typed over", {"paste:{" + QString::number(2 * Longest) + "*5}", "select:brk1-3:brk1>+3"}, "type:Q");
        row("a selection from a line's start over a break deleted",
            {"paste:ab\n{" + QString::number(2 * Longest) + "*5}", "select:3:brk1>+2"}, "key:Delete");
        row("most of a piece deleted", {"paste:{" + QString::number(2 * Longest) + "*5}", "select:brk1>+1:end-1"}, "key:Delete");
        row("a pair typed at a break", {"paste:{" + QString::number(2 * Longest) + "*5}", "caret:brk1"}, "commit:\U0001F600");
        row("a line break deleted, the lines joined past the longest", {"paste:{12000*5}\n{12000*6}", "caret:12000"}, "key:Delete");
        row("a line break taken back, the lines joined past the longest", {"paste:{12000*5}\n{12000*6}", "caret:12001"}, "key:Backspace");
        row("CR LF pasted at a break", {"paste:{" + QString::number(2 * Longest) + "*5}", "caret:brk1>"}, "paste:\r\n");
    }
    void undoAndRedoTakeWholeEdits()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, edit);
        for (const QString &step : setup)
            runEditStep(box.get(), step);
        const QString before = textBoxRawText(box.get());
        const std::vector<qsizetype> piecesBefore = box->pieceBreaks().positions();
        QCOMPARE(LongLineEditProbe::faults(*box), QString());
        runEditStep(box.get(), edit);
        const QString after = textBoxRawText(box.get());
        const std::vector<qsizetype> piecesAfter = box->pieceBreaks().positions();
        QVERIFY(after != before);
        QCOMPARE(LongLineEditProbe::faults(*box), QString());
        for (int round = 0; round < 2; ++round) {
            QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(textBoxRawText(box.get()), before);
            QVERIFY(box->pieceBreaks().positions() == piecesBefore);
            QCOMPARE(LongLineEditProbe::faults(*box), QString());
            QTest::keyClick(box.get(), Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(textBoxRawText(box.get()), after);
            QVERIFY(box->pieceBreaks().positions() == piecesAfter);
            QCOMPARE(LongLineEditProbe::faults(*box), QString());
        }
    }

    // An edit beside a break that brings the halves of a surrogate pair together across it
    // takes the break out (small pieces, so that the break's place is known), undone whole.
    void halvesBroughtTogetherAreNotSplit()
    {
        LongLineEditProbe::setPieceSizes(*box, PieceSizes{8, 6, 2});
        const QString text = QStringLiteral("abc") + QChar(0xD83D) + u'x' + QChar(0xDE00) + QStringLiteral("def");
        paste(text);
        const std::vector<qsizetype> pieces = box->pieceBreaks().positions();
        QCOMPARE(pieces, std::vector<qsizetype>{4}); // "abc" and the high half, then the rest
        for (const char *key : {"Backspace", "Del"}) {
            putCaret(key == QByteArray("Del") ? 5 : 6); // after "x" or before it
            runEditStep(box.get(), QStringLiteral("key:") + QLatin1String(key));
            QCOMPARE(textBoxRawText(box.get()), QStringLiteral("abc\U0001F600def"));
            QCOMPARE(LongLineEditProbe::faults(*box), QString());
            QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(textBoxRawText(box.get()), text);
            QVERIFY(box->pieceBreaks().positions() == pieces);
        }
    }

    // The program reads the box's text without its breaks: the send form, the count at its
    // bound, the caret, and the first line that a hex send reads.
    void readAsOneLine()
    {
        box->setPlainText(QString(32767, u'a'));
        QVERIFY(box->pieceBreaks().count() > 0);
        QCOMPARE(LongLineEditProbe::faults(*box), QString());
        // Cut as it was set: there is nothing to undo.
        QVERIFY(!box->document()->isUndoAvailable());
        QCOMPARE(textBoxCount(box.get(), Encoding::GB), 32767);
        QCOMPARE(textBoxText(box.get()), QString(32767, u'a'));
        bool breakFollows = true;
        QCOMPARE(textBoxFirstLine(box.get(), breakFollows), QString(32767, u'a'));
        QVERIFY(!breakFollows);
        box->moveCursor(QTextCursor::End);
        QCOMPARE(textBoxCaret(box.get()), 32767);
        QTest::keyClicks(box.get(), QStringLiteral("b"));
        QVERIFY_THROWS_EXCEPTION(AppError, textBoxCount(box.get(), Encoding::GB));
        QTest::keyClick(box.get(), Qt::Key_Return);
        QTest::keyClicks(box.get(), QStringLiteral("c"));
        QCOMPARE(textBoxText(box.get()), QString(32767, u'a') + QStringLiteral("b\r\nc"));
        QCOMPARE(textBoxFirstLine(box.get(), breakFollows), QString(32767, u'a') + u'b');
        QVERIFY(breakFollows);
    }

    // Keys typed after a large paste: the view follows the caret to the end, and the scroll
    // bar reaches it.
    void viewFollowsTheCaret()
    {
        paste(digits(1 << 20));
        QCoreApplication::processEvents();
        QScrollBar *bar = box->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClicks(box.get(), QStringLiteral("0A1B"));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(box->viewport()->rect().contains(box->cursorRect().center()));
        QCOMPARE(textBoxRawText(box.get()), digits(1 << 20) + QStringLiteral("0A1B"));
    }
};

QTEST_MAIN(tst_LongLineEdit)
#include "tst_longlineedit.moc"
