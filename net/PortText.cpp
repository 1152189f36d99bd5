#include "net/PortText.h"

#include "codec/VbError.h"

#include <limits>

qint32 PortTextToLong(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        throw VbError(VbErr::TypeMismatch, QStringLiteral("Type mismatch"));
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            throw VbError(VbErr::TypeMismatch, QStringLiteral("Type mismatch"));
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            RaiseOverflow();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        RaiseOverflow();
    return qint32(value);
}
