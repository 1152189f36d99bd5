#include "dialogs/frmAbout.h"

#include "app/frmMain.h"

// Placeholder until the dialog is built.
frmAbout::frmAbout(frmMain *owner) : QDialog(owner) { setObjectName(QStringLiteral("frmAbout")); }
