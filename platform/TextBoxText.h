#pragma once
// The text of a multi-line text box as the program sends it. A line break typed or pasted
// into the box is a carriage return and a line feed, as in the desktop platform's text
// boxes the tool's users and their peers expect; the widget itself holds one paragraph
// break for it.
#include <QPlainTextEdit>
#include <QString>

inline QString textBoxText(const QPlainTextEdit *box)
{
    QString t = box->toPlainText();
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

// The caret's position in textBoxText(box): each line break before it counts two units.
inline qsizetype textBoxCaret(const QPlainTextEdit *box)
{
    const int pos = box->textCursor().position();
    const QString plain = box->toPlainText();
    return pos + QStringView(plain).left(pos).count(u'\n');
}
