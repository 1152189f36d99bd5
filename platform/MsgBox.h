#pragma once
// The program's one way of showing a message: the text (plain, never markup), an OK
// button, no icon, the application title as caption, shown modally in a nested event
// loop so that timers and socket events go on meanwhile.
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

inline const QString AppTitle = QStringLiteral("Brisklane(V1.9)");

void msgBox(const QString &text);

// The box msgBox shows, before it is shown: at least as wide as its caption needs in the
// title bar, so a short text does not cut the caption.
std::unique_ptr<QMessageBox> newMsgBox(const QString &text, QWidget *parent);

// Tests replace the box with a recorder so nothing blocks. Pass an empty function to
// restore the real box.
using MsgBoxHook = std::function<void(const QString &text)>;
void setMsgBoxHook(MsgBoxHook hook);
