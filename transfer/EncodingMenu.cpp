// The encoding-mode menu: GB and Unicode, each a check mark that a second click removes.
#include "transfer/ManualSend.h"

#include "codec/Encoding.h"

#include <QAction>

void ManualSend::GBCode_Click()
{
    if (m_ui.GBCode->isChecked()) {
        m_ui.GBCode->setChecked(false);
        return;
    }
    m_ui.GBCode->setChecked(true);
    m_ui.Unicode->setChecked(false);
    m_encodeMode = Encoding::GB;
}

void ManualSend::Unicode_Click()
{
    if (m_ui.Unicode->isChecked()) {
        m_ui.Unicode->setChecked(false);
        return;
    }
    m_ui.Unicode->setChecked(true);
    m_ui.GBCode->setChecked(false);
    m_encodeMode = Encoding::Unicode;
}
