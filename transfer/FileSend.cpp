// One-shot file send.
// (Filled in with the file send.)
#include "app/frmMain.h"

void frmMain::sending_Click() {}
void frmMain::wireFileSend() {}
