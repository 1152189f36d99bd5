#pragma once
// The text of a multi-line text box as the program sends it (sendForm: a line break is a
// carriage return and a line feed), and its byte count, each built from the box's document
// when it is needed, never kept.
#include "codec/AppError.h"
#include "codec/ModPubFun.h"
#include "codec/RealtimeText.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

inline QString textBoxText(const QPlainTextEdit *box) { return sendForm(box->document()->toRawText()); }

// ModPubFun::CountBytes of textBoxText(box) under `mode`. A box holding more than 32767
// characters cannot be counted in either mode (its text is at least as long), and that is
// known without building the text.
inline qint16 textBoxCount(const QPlainTextEdit *box, qint16 mode)
{
    if (box->document()->characterCount() - 1 > 32767)
        raiseOverflow();
    return ModPubFun::CountBytes(textBoxText(box), mode);
}
