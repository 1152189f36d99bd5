#include "net/PortText.h"

#include "codec/VbError.h"
#include "codec/WholeNumber.h"

#include <limits>

qint32 PortTextToLong(const QString &text)
{
    const std::optional<qint64> v = ParseWholeNumber(text);
    if (!v)
        throw VbError(VbErr::TypeMismatch, QStringLiteral("Type mismatch"));
    if (*v > std::numeric_limits<qint32>::max() || *v < std::numeric_limits<qint32>::min())
        RaiseOverflow();
    return qint32(*v);
}
