/*
 * Adds in 64 bits, so the range check sees the true sum before narrowing.
 */
#include "transfer/Totals.h"

#include "codec/AppError.h"

#include <limits>

void addToTotal(qint32 &total, qint64 n)
{
    const qint64 sum = qint64(total) + n;
    if (sum > std::numeric_limits<qint32>::max() || sum < std::numeric_limits<qint32>::min())
        raiseOverflow();
    total = qint32(sum);
}
