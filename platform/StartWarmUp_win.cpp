#include "platform/StartWarmUp.h"

// Windows has its fonts loaded already, and Qt fills its font database from them through
// the user-interface thread's own device context. What is left, the image format plugins,
// is not worth a thread of its own: a thread that runs Qt code becomes one of Qt's adopted
// threads, with a watcher thread of Qt's and clean-up at its end; the one rare hang seen
// under Wine was in a test of this warm-up alone.
bool StartWarmUp::hasWork() { return false; }
void StartWarmUp::loadSystemFonts() {}
void StartWarmUp::fillFontDatabase() {}
