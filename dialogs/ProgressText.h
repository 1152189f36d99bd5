#pragma once
// The "k/n" progress caption of the repeat senders.
#include <QString>

// A single-precision number in its shortest general form: at most seven significant
// digits, whole numbers without a decimal point, trailing zeros dropped, and exponent
// form (mantissa, "E", sign, at least two digits) when the number needs eight or more
// digits before the point or lies below 0.0001: 3 -> "3", 0.5 -> "0.5",
// 12345678 -> "1.234568E+07", 10000000 -> "1E+07", 9999999 -> "9999999". Negative zero
// is written "0". The decimal point is always '.'.
QString singleToText(float v);

// singleToText(k) + "/" + singleToText(n), e.g. "3/5".
QString progressLabel(float k, float n);
