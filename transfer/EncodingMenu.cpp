// The encoding-mode menu: GB and Unicode, each a check mark that a second click removes.
#include "app/frmMain.h"
#include "codec/Encoding.h"

#include <QAction>

void frmMain::GBCode_Click()
{
    if (GBCode->isChecked()) {
        GBCode->setChecked(false);
        return;
    }
    GBCode->setChecked(true);
    Unicode->setChecked(false);
    EncodeMode = Encoding::GB;
}

void frmMain::Unicode_Click()
{
    if (Unicode->isChecked()) {
        Unicode->setChecked(false);
        return;
    }
    Unicode->setChecked(true);
    GBCode->setChecked(false);
    EncodeMode = Encoding::Unicode;
}
