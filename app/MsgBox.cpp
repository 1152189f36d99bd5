/*
 * Hands a message to the installed hook if there is one, and otherwise blocks in a modal box over
 * the active window.
 */
#include "app/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
MsgBoxHook &hook()
{
    static MsgBoxHook h;
    return h;
}
}

void SetMsgBoxHook(MsgBoxHook h) { hook() = std::move(h); }

void MsgBox(const QString &text)
{
    if (hook()) {
        hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, AppTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
