#pragma once
// Conversion of the remote-port text to a 32-bit number: surrounding blanks and an optional
// sign are accepted, then decimal digits only. Anything else (empty, letters, fractions)
// throws AppError(TypeMismatch); a value beyond 32 bits throws AppError(Overflow).
#include <QString>
#include <QtGlobal>

qint32 portTextToLong(const QString &text);
