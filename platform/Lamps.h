#pragma once
// The image list of the indicator: image 1 the idle lamp (dark green), image 2 the
// active lamp (bright green), 16x16 each with a transparent surround, drawn at the given
// device pixel ratio (32x32 device pixels at 2, shown 16x16).
#include <QIcon>
#include <QPixmap>

// Throws AppError for an index other than 1 or 2.
QPixmap lampImage(int index, qreal devicePixelRatio = 1);

// The application icon, used by the main window and the dialogs: the installed one from the
// icon theme, else builtInAppIcon().
QIcon appIcon();
// The icon's picture drawn in code, 16 to 256 pixels.
QIcon builtInAppIcon();
// Whether an icon theme folder holds an application icon of this name (where appIcon()
// looks it up in the theme).
bool themesHoldAppIcon(const QString &name);
