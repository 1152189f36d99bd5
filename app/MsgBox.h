#pragma once
// The program's one way of showing a message: the text (plain, never markup), an OK
// button, no icon, the application title as caption, shown modally in a nested event
// loop so that timers and socket events go on meanwhile.
#include <QString>
#include <functional>

inline const QString AppTitle = QStringLiteral("Brisklane(V1.9)");

void MsgBox(const QString &text);

// Tests replace the box with a recorder so nothing blocks. Pass an empty function to
// restore the real box.
using MsgBoxHook = std::function<void(const QString &text)>;
void SetMsgBoxHook(MsgBoxHook hook);
