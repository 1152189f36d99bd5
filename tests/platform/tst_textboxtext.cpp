// The send form and byte count of a text box, and the changes a box reports, on real boxes.
#include "support/EditScript.h"

#include "platform/LongLineEdit.h"
#include "platform/TextBoxChanges.h"
#include "platform/TextBoxText.h"
#include "codec/Encoding.h"

#include <QPlainTextEdit>
#include <QtTest>

class tst_TextBoxText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Counted as sent (line breaks as CR LF), the length alone refusing what cannot count.
    void textBoxCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count"); // -1: too long to count
        const int gb = Encoding::GB, uni = Encoding::Unicode;
        QTest::newRow("empty") << QString() << gb << 0;
        QTest::newRow("32767 letters") << QString(32767, u'a') << gb << 32767;
        QTest::newRow("32768 letters") << QString(32768, u'a') << gb << -1;
        QTest::newRow("32765 letters and a break") << QString(32765, u'a') + u'\n' << gb << 32767;
        QTest::newRow("32766 letters and a break") << QString(32766, u'a') + u'\n' << gb << -1;
        QTest::newRow("16383 CJK") << QString(16383, QChar(0x4E2D)) << gb << 32766;
        QTest::newRow("16384 CJK") << QString(16384, QChar(0x4E2D)) << gb << -1;
        QTest::newRow("Unicode, 16383 letters") << QString(16383, u'a') << uni << 32766;
        QTest::newRow("Unicode, 16382 letters and a break") << QString(16382, u'a') + u'\n' << uni << -1;
        QTest::newRow("a line separator") << QStringLiteral("a\u2028b") << gb << 4;
    }
    void textBoxCount()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(int, count);
        // In a box that keeps each line whole and in one that holds long lines in pieces.
        QPlainTextEdit whole;
        LongLineEdit pieces;
        for (QPlainTextEdit *box : {&whole, static_cast<QPlainTextEdit *>(&pieces)}) {
            box->setPlainText(text);
            QString sent = text;
            sent.replace(u'\n', QStringLiteral("\r\n")).replace(QChar(0x2028), QStringLiteral("\r\n"));
            QCOMPARE(textBoxText(box), sent);
            int got = -1;
            try {
                got = ::textBoxCount(box, qint16(mode));
            } catch (const AppError &e) {
                QCOMPARE(e.Number, AppErr::Overflow);
            }
            QCOMPARE(got, count);
        }
        QVERIFY(text.size() <= PieceSizes{}.longest || pieces.pieceBreaks().count() > 0);
    }

    // Edits made between two takes: the change taken, applied to the text as it was at the
    // last take, gives the box's text now.
    void changesRebuildTheText_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("takeAfter"); // the steps after which a change is taken, "" for the last only
        QTest::addColumn<bool>("pieces"); // in the box that holds long lines in pieces
        auto row = [](const char *name, const QStringList &steps, const char *takes = "", bool pieces = false) {
            QTest::newRow(name) << steps << QString::fromLatin1(takes) << pieces;
        };
        row("keys typed, one take", {"caret:2", "type:xyz"});
        row("keys typed, a take each", {"caret:2", "type:x", "type:y", "type:z"}, "123");
        row("edits far apart, one take", {"caret:0", "type:A", "caret:end", "type:B", "select:3:6", "key:Delete"});
        row("break typed and deleted", {"caret:3", "key:Return", "key:Backspace", "key:Return"}, "2");
        row("selection across lines pasted over", {"select:1:7", "paste:p\nq"});
        row("whole text set", {"set:another\ntext"});
        row("whole text set twice", {"set:one", "set:two\nlines"});
        row("emptied", {"set:"});
        row("undo and redo", {"caret:end", "paste:more\ntext", "key:Ctrl+Z", "key:Ctrl+Y", "key:Ctrl+Z"}, "234");
        row("pair committed and deleted", {"caret:1", "commit:\U0001F600", "key:Backspace"}, "1");

        // Long lines held in pieces: the breaks between them are no part of the text taken.
        const QString longest = QString::number(PieceSizes{}.longest);
        auto pieces = [&](const char *name, const QStringList &steps, const char *takes = "") { row(name, steps, takes, true); };
        pieces("a line of the longest piece, then one more",
               {"caret:end", "paste:{" + QString::number(PieceSizes{}.longest - 2) + "*x}", "type:y"}, "1");
        pieces("a long line pasted and typed in at its breaks",
               {"caret:3", "paste:{40000*x}", "caret:brk1", "type:a", "caret:brk2>", "type:b", "caret:brk3", "key:Backspace",
                "caret:brk1>", "key:Delete"}, "1357");
        pieces("a selection across breaks replaced", {"caret:end", "paste:{40000*x}", "select:brk1-3:brk2>+3", "paste:p\nq"}, "1");
        pieces("a split paste undone and redone",
               {"caret:1", "paste:{" + longest + "*x}{" + longest + "*y}", "key:Ctrl+Z", "key:Ctrl+Y", "key:Ctrl+Z"}, "234");
        pieces("pairs and CR LF at a break",
               {"paste:{20000*\U0001F600}", "caret:brk1", "commit:\U0001F601", "caret:brk1>", "paste:\r\n", "key:Backspace"}, "0123");
        pieces("lines and long runs set at once", {"set:a\n{20000*x}\r\nb\n{30000*y}"});
    }
    void changesRebuildTheText()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, takeAfter);
        QFETCH(bool, pieces);
        std::unique_ptr<QPlainTextEdit> held(pieces ? new LongLineEdit : new QPlainTextEdit);
        QPlainTextEdit &box = *held;
        box.setPlainText(QStringLiteral("ab\ncd\nef"));
        TextBoxChanges changes(&box); // a box with text starts with all of it as a change
        QString taken;
        auto take = [&] {
            if (const auto c = changes.take())
                taken.replace(c->pos, c->removed, c->added);
            QCOMPARE(taken, textBoxRawText(&box));
        };
        take();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            runEditStep(&box, steps[i]);
            if (takeAfter.contains(QString::number(i)))
                take();
        }
        take();
        QVERIFY(!changes.take()); // nothing since
    }
};

QTEST_MAIN(tst_TextBoxText)
#include "tst_textboxtext.moc"
