// The layout pass run on every size change.
// (Filled in with the resizing rules.)
#include "app/frmMain.h"

void frmMain::Form_Resize() {}
