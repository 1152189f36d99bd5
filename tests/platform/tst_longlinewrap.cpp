// The send and receive areas break lines anywhere only while they hold a very long run
// without a blank, and at word boundaries otherwise.
#include "support/EditScript.h"
#include "support/TestSupport.h"

#include "platform/IpAddressEdit.h"
#include "platform/LongLineWrap.h"
#include "app/frmMain.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

class tst_LongLineWrap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasLongRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longRun");
        // Rows are built from the constant, so they stay on the boundary if the limit changes:
        // exactly n is still short, n + 1 is long.
        const qsizetype n = LongLineWrap::LongRun;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("just the limit") << QString(n, u'x') << false;
        QTest::newRow("one past the limit") << QString(n + 1, u'x') << true;
        // 2n + 1 characters in all, but no run above n: it is the run that counts, not the length
        // of the text. The next row shows the same for a line break.
        QTest::newRow("blank in the middle") << QString(n, u'x') + u' ' + QString(n, u'x') << false;
        QTest::newRow("line break in the middle") << QString(n, u'x') + u'\n' + QString(n, u'x') << false;
        QTest::newRow("long run after words") << QStringLiteral("a b c ") + QString(n + 1, u'5') << true;
    }
    void hasLongRun()
    {
        QFETCH(QString, text);
        // QTEST fetches the expected value from the longRun column itself, so only text needs a
        // QFETCH.
        QTEST(LongLineWrap::hasLongRun(text), "longRun");
    }

    // Pasted as a user would, removed by deleting a character, then by breaking the run.
    void areasFollowWhatTheyHold()
    {
        // Declared before the window, so it is in place for the window's whole life and destroyed
        // after it.
        MsgRecorder rec;
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        for (QPlainTextEdit *area : {w.ui().TxtSend, w.ui().TxtRecv}) {
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            area->setFocus();
            // The run is one past the limit, so a single deleted character is enough to bring the
            // mode back. The leading "ab " does not count towards it.
            QGuiApplication::clipboard()->setText(QStringLiteral("ab ") + QString(LongLineWrap::LongRun + 1, u'5'));
            QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAnywhere);
            QTest::keyClick(area, Qt::Key_Backspace);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            QTest::keyClick(area, Qt::Key_5);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAnywhere);
            // Two steps left of the end, the blank splits the LongRun + 1 digits into LongRun - 1
            // and 2, neither above the limit. The text got longer, yet the mode has to go back.
            QTest::keyClick(area, Qt::Key_Left);
            QTest::keyClick(area, Qt::Key_Left);
            QTest::keyClick(area, Qt::Key_Space);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
    }

    // Edits near and far from a long run, within its line and across lines: after each
    // step the area breaks anywhere (A) exactly while it holds a long run, or at words (W).
    // {run} is a run one past the limit, {half} a run of half of it, {words} a few thousand
    // characters of words, so that a run lies beyond the reach of a look around the edit.
    void editsNearAndFar_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("modes");
        auto row = [](const char *name, const QStringList &steps, const char *modes) {
            QTest::newRow(name) << steps << QString::fromLatin1(modes);
        };
        row("typed at the end, the run far back", {"paste:{run} {words}", "type:x"}, "AA");
        row("the run broken far from the end", {"paste:{run} {words}", "caret:100", "type: "}, "AAW");
        row("line joined to one whose run is far from the join", {"paste:ab\n{words} {run}", "caret:2", "key:Delete"},
            "AAA");
        row("line with the run taken out across lines", {"paste:ab\n{run}\ncd", "select:1:end-1", "key:Delete"}, "AAW");
        row("line split far from its run", {"paste:{words} {run}", "caret:10", "key:Return", "key:Backspace"}, "AAAA");
        row("line split, the run in the new line, removed", {"paste:{words} {run}", "caret:10", "key:Return",
                                                             "select:11:end", "key:Delete"},
            "AAAAW");
        row("typed in a short line, the run in another", {"paste:{run}\nab", "type:cd", "select:0:4098", "key:Delete"},
            "AAAW");
        row("removed and brought back by undo", {"paste:{run}", "select:0:end", "key:Delete", "key:Ctrl+Z"}, "AAWA");
        row("run made by joining two halves", {"paste:{half} {half}", "select:2048:2049", "type:5", "key:Ctrl+Z"},
            "WWAW");
        row("whole text set", {"set:{words}", "set:{run}", "set:{words}"}, "WAW");
    }
    void editsNearAndFar()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, modes);
        MsgRecorder rec;
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        const QString run(LongLineWrap::LongRun + 1, u'5');
        const QString half(LongLineWrap::LongRun / 2, u'5');
        const QString words = QStringLiteral("ab cd ").repeated(1000);
        for (QPlainTextEdit *area : {w.ui().TxtSend, w.ui().TxtRecv}) {
            area->clear();
            area->setFocus();
            for (qsizetype i = 0; i < steps.size(); ++i) {
                QString step = steps[i];
                step.replace(QLatin1String("{run}"), run).replace(QLatin1String("{half}"), half);
                step.replace(QLatin1String("{words}"), words);
                runEditStep(area, step);
                const bool anywhere = modes[i] == u'A';
                QCOMPARE(area->wordWrapMode(), anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
                QCOMPARE(LongLineWrap::hasLongRun(area->toPlainText()), anywhere);
            }
        }
    }

    // The whole text replaced at once, as code or an assistive tool does it, in an area that
    // already holds typed text: the mode follows the new text, and the line is laid out in it.
    void wholeTextSet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anywhere");
        const QString run(LongLineWrap::LongRun + 1, u'5');
        // 6000 characters, but no run longer than 2, so length alone must not switch the mode.
        const QString words = QStringLiteral("ab cd ").repeated(1000);
        // Three ways to replace the text, each with a long run and with words, give six rows.
        for (const char *how : {"setPlainText", "accessible text", "accessible replace"}) {
            QTest::newRow(QByteArray(how) + ", long run") << QString::fromLatin1(how) << run << true;
            QTest::newRow(QByteArray(how) + ", words") << QString::fromLatin1(how) << words << false;
        }
    }
    void wholeTextSet()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        MsgRecorder rec;
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        const QTextOption::WrapMode mode = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
        for (QPlainTextEdit *area : {w.ui().TxtSend, w.ui().TxtRecv}) {
            area->setFocus();
            // Leaves short text and the normal mode behind, so the long-run rows need a real
            // switch and the word rows must cause none.
            QTest::keyClicks(area, QStringLiteral("01 02 0A"));
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            if (how == QLatin1String("setPlainText")) {
                area->setPlainText(text);
            } else {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(area);
                QVERIFY(iface);
                if (how == QLatin1String("accessible text")) {
                    iface->setText(QAccessible::Value, text);
                } else {
                    QVERIFY(iface->editableTextInterface());
                    // characterCount() includes the document's closing paragraph separator, which
                    // is not part of the text. For the eight characters typed above it gives 9, so
                    // the range is 0 to 8.
                    iface->editableTextInterface()->replaceText(0, int(area->document()->characterCount() - 1), text);
                }
            }
            QCOMPARE(area->toPlainText(), text);
            QCOMPARE(area->wordWrapMode(), mode);
            // The widget's setting alone does not prove that the text is shown that way: the first
            // block's layout keeps the option it was given, and a stale one would still break
            // lines in the old mode.
            QCOMPARE(area->document()->firstBlock().layout()->textOption().wrapMode(), mode);
            area->clear();
        }
    }
};

QTEST_MAIN(tst_LongLineWrap)
#include "tst_longlinewrap.moc"
