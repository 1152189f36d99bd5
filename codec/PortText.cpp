/*
 * Narrows a 64-bit parse to 32 bits, so 2147483648 raises overflow while text that is no number is
 * a type mismatch.
 */
#include "codec/PortText.h"

#include "codec/AppError.h"
#include "codec/WholeNumber.h"

#include <limits>

qint32 portTextToLong(const QString &text)
{
    const std::optional<qint64> v = parseWholeNumber(text);
    if (!v)
        throw AppError(AppErr::TypeMismatch);
    if (*v > std::numeric_limits<qint32>::max() || *v < std::numeric_limits<qint32>::min())
        raiseOverflow();
    return qint32(*v);
}
