#pragma once
// Steps a user takes in a text box, written one a string so that a table can list them:
//   "type:abc"      keys typed            "paste:abc"   Ctrl+V with the text on the clipboard
//   "commit:中"     an input method's text "key:Ctrl+Z"  one key, as QKeySequence writes it
//   "caret:3"       the caret put there (a number, "end", or "end-2")
//   "select:1:4"    the text from 1 to 4 selected (the caret at 4)
//   "set:abc"       the whole text set at once, as code does it
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextCursor>

inline void runEditStep(QPlainTextEdit *box, const QString &step)
{
    const qsizetype colon = step.indexOf(u':');
    const QString what = step.left(colon);
    const QString arg = step.mid(colon + 1);
    auto position = [&](const QString &n) {
        if (!n.startsWith(QLatin1String("end")))
            return qsizetype(n.toInt());
        return qsizetype(box->document()->characterCount() - 1 - n.mid(4).toInt());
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
