/*
 * Converts port text to a 32-bit number, throwing when it cannot.
 */
#include "net/PortText.h"

#include "codec/AppError.h"
#include "codec/WholeNumber.h"

#include <limits>

qint32 PortTextToLong(const QString &text)
{
    const std::optional<qint64> v = ParseWholeNumber(text);
    if (!v)
        throw AppError(AppErr::TypeMismatch, QStringLiteral("Type mismatch"));
    // Checked before narrowing: 3000000000 raises overflow, while 70000 passes.
    if (*v > std::numeric_limits<qint32>::max() || *v < std::numeric_limits<qint32>::min())
        RaiseOverflow();
    return qint32(*v);
}
