#pragma once
// Reading a whole number typed by the user: blanks around it, an optional sign (where
// allowed), then decimal digits only. Empty text, letters, fractions, exponents, inner
// blanks and values beyond 64 bits give no number; the caller checks the range it needs.
#include <QString>
#include <QtGlobal>
#include <optional>

std::optional<qint64> parseWholeNumber(const QString &text, bool allowSign = true);

// The automatic-send interval typed by the user: a whole number of milliseconds from 0 to
// 65535 in decimal digits, blanks around it allowed. Anything else (empty, a sign, a
// fraction, an exponent, letters, out of range) gives false and leaves ms untouched.
bool parseInterval(const QString &text, int &ms);
