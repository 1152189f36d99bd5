#include "platform/StartWarmUp.h"

// Windows has its fonts loaded already, and Qt fills its font database from them through
// the user-interface thread's own device context.
void StartWarmUp::loadSystemFonts() {}
void StartWarmUp::fillFontDatabase() {}
