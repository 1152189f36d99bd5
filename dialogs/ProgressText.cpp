#include "dialogs/ProgressText.h"

#include <charconv>
#include <cmath>

QString singleToText(float v)
{
    if (v == 0)
        return QStringLiteral("0"); // also for negative zero
    // General format with seven significant digits of the value as stored, which is what
    // a single-precision number can tell apart; to_chars is locale-independent and gives
    // the same digits and exponent rule as printf's %.7g.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 7);
    QString out = QString::fromLatin1(buf, res.ptr - buf);
    if (std::isfinite(v))
        out.replace(QLatin1Char('e'), QLatin1Char('E'));
    else
        out = out.toUpper();
    return out;
}

QString progressLabel(float k, float n) { return singleToText(k) + QLatin1Char('/') + singleToText(n); }
