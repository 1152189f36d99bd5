#pragma once
// The light system colours the windows' design assumes, kept whatever the desktop's theme:
// under a dark theme the design's pink and lilac backgrounds would otherwise carry
// near-white text.
#include <QPalette>

// Black text on white boxes and light grey buttons and dialogs, blue selection.
QPalette designPalette();

// Gives `role` the design colour `colour` while the control is enabled (the active and
// inactive groups); a disabled control keeps the design palette's greyed text.
void setEnabledColour(QPalette &palette, QPalette::ColorRole role, const QColor &colour);

// Makes the design palette the application's, also for the kinds of controls a desktop
// theme colours on their own (menus, buttons, text boxes, ...), and gives it back after
// every theme change.
void applyDesignLook();
