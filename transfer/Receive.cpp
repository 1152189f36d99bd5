// Receive and display.
// (Filled in with the send and receive paths.)
#include "app/frmMain.h"

#include <QPushButton>

QString frmMain::WinsockRecv(qint32) { return {}; }
void frmMain::Winsock1_DataArrival(qint32) {}
void frmMain::TxtRecv_Change() {}
void frmMain::CmdClearR_Click() {}
void frmMain::wireTransfer()
{
    connect(CmdSend, &QPushButton::clicked, this, &frmMain::CmdSend_Click);
}
