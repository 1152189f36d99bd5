/*
 * Picks a font family by a caller-supplied test.
 */
#include "platform/SystemLook.h"

QString chooseDesignFamily(const QStringList &candidates, const std::function<bool(const QString &)> &scalable,
                           const QString &fallback)
{
    for (const QString &family : candidates) {
        if (scalable(family))
            return family;
    }
    // Also reached with no candidates; the fallback goes untested.
    return fallback;
}
