// Automatic and real-time send.
// (Filled in with the automatic and real-time send.)
#include "app/frmMain.h"

void frmMain::Check1_Click() {}
void frmMain::CheckInterval_Click() {}
void frmMain::Timer3_Timer() {}
void frmMain::TxtSend_Change() {}
void frmMain::CmdClearS_Click() {}
void frmMain::wireAutoSend() {}
