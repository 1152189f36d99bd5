#include "platform/StartWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

bool StartWarmUp::hasWork() { return true; }

// fontconfig's default configuration and font caches, which Qt's font database then takes
// (loading them is thread-safe; a later caller finds them loaded).
void StartWarmUp::loadSystemFonts() { FcInit(); }

// Qt's font database is thread-safe; filling it reads the font list fontconfig holds.
void StartWarmUp::fillFontDatabase() { QFontDatabase::families(); }
