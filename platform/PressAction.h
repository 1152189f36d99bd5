#pragma once
// An accessible press action for a control that acts on a click but is no button of its
// own (status panels, the About box's logo and address): screen readers and other
// assistive tools can then activate it, while its look and the Tab order stay as they are.
#include <QAccessible>
#include <functional>

class QWidget;

// The control is announced with `role`; its press action calls `press`. Its name is its
// accessible name, or else a label's text; its description stays its own.
void setPressAction(QWidget *control, QAccessible::Role role, std::function<void()> press);
