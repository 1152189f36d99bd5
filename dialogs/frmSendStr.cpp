#include "dialogs/frmSendStr.h"

#include "app/frmMain.h"

// Placeholder until the dialog is built.
frmSendStr::frmSendStr(frmMain *owner) : QDialog(owner) { setObjectName(QStringLiteral("frmSendStr")); }
