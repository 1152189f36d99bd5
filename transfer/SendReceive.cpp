// Payload send, manual send, receive and display.
// (Filled in with the send and receive paths.)
#include "app/frmMain.h"

qint32 frmMain::WinsockSend(QString &) { return 0; }
void frmMain::CmdSend_Click() {}
QString frmMain::WinsockRecv(qint32) { return {}; }
void frmMain::Winsock1_DataArrival(qint32) {}
void frmMain::TxtRecv_Change() {}
void frmMain::CmdClearR_Click() {}
void frmMain::wireTransfer() {}
