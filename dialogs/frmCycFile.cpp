#include "dialogs/frmCycFile.h"

#include "app/frmMain.h"

// Placeholder until the dialog is built.
frmCycFile::frmCycFile(frmMain *owner) : QDialog(owner) { setObjectName(QStringLiteral("frmCycFile")); }
