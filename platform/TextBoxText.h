#pragma once
// The text of a multi-line text box as the program reads it: the box's own text (a box that
// holds long lines in pieces leaves its breaks between them out), its length and the caret's
// place in it; the text as the program sends it (sendForm: a line break is a carriage return
// and a line feed) and its byte count. Each is built from the box's document when it is
// needed, never kept.
#include "codec/AppError.h"
#include "codec/ModPubFun.h"
#include "codec/PieceBreaks.h"
#include "codec/RealtimeText.h"
#include "platform/LongLineEdit.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The breaks a box put between the pieces of its long lines; none for a box that keeps every
// line whole.
inline const PieceBreaks *textBoxPieceBreaks(const QPlainTextEdit *box)
{
    const auto *edit = qobject_cast<const LongLineEdit *>(box);
    return edit ? &edit->pieceBreaks() : nullptr;
}

// The box's text as its document holds it (a paragraph break is U+2029).
inline QString textBoxRawText(const QPlainTextEdit *box)
{
    const QString raw = box->document()->toRawText();
    const PieceBreaks *breaks = textBoxPieceBreaks(box);
    return breaks ? breaks->without(raw, 0) : raw;
}

inline qsizetype textBoxLength(const QPlainTextEdit *box)
{
    const PieceBreaks *breaks = textBoxPieceBreaks(box);
    return box->document()->characterCount() - 1 - (breaks ? breaks->count() : 0);
}

// The caret's position in the box's text.
inline qsizetype textBoxCaret(const QPlainTextEdit *box)
{
    const qsizetype at = box->textCursor().position();
    const PieceBreaks *breaks = textBoxPieceBreaks(box);
    return breaks ? breaks->textPosition(at) : at;
}

// The box's first line as its document holds it, and whether a line break follows it.
inline QString textBoxFirstLine(const QPlainTextEdit *box, bool &breakFollows)
{
    const PieceBreaks *breaks = textBoxPieceBreaks(box);
    QString line;
    QTextBlock block = box->document()->firstBlock();
    for (; block.isValid(); block = block.next()) {
        line += block.text();
        if (!breaks || !breaks->isBreak(block.position() + block.length() - 1))
            break;
    }
    breakFollows = block.isValid() && block.next().isValid();
    return line;
}

inline QString textBoxText(const QPlainTextEdit *box) { return sendForm(textBoxRawText(box)); }

// ModPubFun::CountBytes of textBoxText(box) under `mode`. A box holding more than 32767
// characters cannot be counted in either mode (its text is at least as long), and that is
// known without building the text.
inline qint16 textBoxCount(const QPlainTextEdit *box, qint16 mode)
{
    if (textBoxLength(box) > 32767)
        raiseOverflow();
    return ModPubFun::CountBytes(textBoxText(box), mode);
}
