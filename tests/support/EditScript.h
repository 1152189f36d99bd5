#pragma once
// Steps a user takes in a text box, written one a string so that a table can list them:
//   "type:abc"      keys typed            "paste:abc"   Ctrl+V with the text on the clipboard
//   "commit:中"     an input method's text "key:Ctrl+Z"  one key, as QKeySequence writes it
//   "caret:3"       the caret put there (a number, "end", or "end-2")
//   "select:1:4"    the text from 1 to 4 selected (the caret at 4)
//   "set:abc"       the whole text set at once, as code does it
// Positions are the document's. In a box that holds long lines in pieces, "brk1" is the
// place before its first break between pieces and "brk1>" the one after it (the same place
// in the text), "brk2" its second break's, and so on; any position may be followed by an
// offset ("brk1-3", "brk1>+2"). In any text "{300*ab}" stands for "ab" 300 times.
#include "platform/TextBoxText.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QRegularExpression>
#include <QTextCursor>

// `text` with each "{N*s}" written out.
inline QString expandRuns(QString text)
{
    static const QRegularExpression run(QStringLiteral("\\{(\\d+)\\*([^}]*)\\}"));
    for (QRegularExpressionMatch m = run.match(text); m.hasMatch(); m = run.match(text))
        text.replace(m.capturedStart(), m.capturedLength(), m.captured(2).repeated(m.captured(1).toInt()));
    return text;
}

inline void runEditStep(QPlainTextEdit *box, const QString &rawStep)
{
    const QString step = expandRuns(rawStep);
    const qsizetype colon = step.indexOf(u':');
    const QString what = step.left(colon);
    const QString arg = step.mid(colon + 1);
    auto position = [&](const QString &n) -> qsizetype {
        static const QRegularExpression form(QStringLiteral("^(end|brk(\\d+)(>?)|\\d+)([+-]\\d+)?$"));
        const QRegularExpressionMatch m = form.match(n);
        if (!m.hasMatch()) {
            QTest::qFail(qPrintable(QStringLiteral("unknown position ") + n), __FILE__, __LINE__);
            return 0;
        }
        qsizetype at = 0;
        if (m.captured(1) == QLatin1String("end")) {
            at = box->document()->characterCount() - 1;
        } else if (!m.captured(2).isEmpty()) {
            const PieceBreaks *breaks = textBoxPieceBreaks(box);
            const qsizetype i = m.captured(2).toInt() - 1;
            if (!breaks || i < 0 || i >= breaks->count()) {
                QTest::qFail(qPrintable(QStringLiteral("no break between pieces at ") + n), __FILE__, __LINE__);
                return 0;
            }
            at = breaks->positions()[size_t(i)] + (m.captured(3).isEmpty() ? 0 : 1);
        } else {
            at = m.captured(1).toInt();
        }
        return at + m.captured(4).toInt();
    };
    if (what == QLatin1String("type")) {
        QTest::keyClicks(box, arg);
    } else if (what == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(arg);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (what == QLatin1String("commit")) {
        QInputMethodEvent e;
        e.setCommitString(arg);
        QCoreApplication::sendEvent(box, &e);
    } else if (what == QLatin1String("key")) {
        const QKeyCombination k = QKeySequence::fromString(arg)[0];
        QTest::keyClick(box, k.key(), k.keyboardModifiers());
    } else if (what == QLatin1String("caret") || what == QLatin1String("select")) {
        const QStringList ends = arg.split(u':');
        QTextCursor c = box->textCursor();
        c.setPosition(int(position(ends.first())));
        if (ends.size() > 1)
            c.setPosition(int(position(ends.last())), QTextCursor::KeepAnchor);
        box->setTextCursor(c);
    } else if (what == QLatin1String("set")) {
        box->setPlainText(arg);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown edit step: ") + step));
    }
}
