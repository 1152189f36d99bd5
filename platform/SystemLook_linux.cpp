/*
 * Fixed style and font names, with no probing.
 */
#include "platform/SystemLook.h"

#include <QStyleFactory>

// The caller owns the result.
QStyle *newSystemStyle() { return QStyleFactory::create(QStringLiteral("Fusion")); }

QString designFontFamily() { return QStringLiteral("MS Sans Serif"); }
