// The encoding-mode menu: GB and Unicode, each a check mark that a second click removes.
#include "transfer/EncodingMenu.h"

#include "codec/Encoding.h"

#include <QAction>

EncodingMenu::EncodingMenu(const Controls &controls, QObject *parent)
    : QObject(parent), m_ui(controls), m_encodeMode(Encoding::GB)
{
    // Qt flips a checkable action before reporting the trigger; the menu handlers decide
    // the check marks themselves, so the flip is undone first.
    connect(m_ui.GBCode, &QAction::triggered, this, [this](bool checked) {
        m_ui.GBCode->setChecked(!checked);
        GBCode_Click();
    });
    connect(m_ui.Unicode, &QAction::triggered, this, [this](bool checked) {
        m_ui.Unicode->setChecked(!checked);
        Unicode_Click();
    });
}

void EncodingMenu::GBCode_Click()
{
    if (m_ui.GBCode->isChecked()) {
        m_ui.GBCode->setChecked(false);
        return;
    }
    m_ui.GBCode->setChecked(true);
    m_ui.Unicode->setChecked(false);
    m_encodeMode = Encoding::GB;
}

void EncodingMenu::Unicode_Click()
{
    if (m_ui.Unicode->isChecked()) {
        m_ui.Unicode->setChecked(false);
        return;
    }
    m_ui.Unicode->setChecked(true);
    m_ui.GBCode->setChecked(false);
    m_encodeMode = Encoding::Unicode;
}
