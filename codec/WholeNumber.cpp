/*
 * Both readers share one digit loop; the interval reader turns signs off and adds its own upper
 * bound.
 */
#include "codec/WholeNumber.h"

#include <limits>

std::optional<qint64> parseWholeNumber(const QString &text, bool allowSign)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (allowSign && i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = int(c - u'0');
        // Tested before multiplying, so the next step cannot overflow: for digit 8 the limit is
        // 922337203685477579, so 9223372036854775808 is refused, even after a minus sign.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool parseInterval(const QString &text, int &ms)
{
    const std::optional<qint64> v = parseWholeNumber(text, false);
    if (!v || *v > 65535)
        return false;
    ms = int(*v);
    return true;
}
