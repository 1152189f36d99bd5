#pragma once
// The image list of the indicator: image 1 the idle lamp (dark green), image 2 the
// active lamp (bright green), 16x16 each with a transparent surround.
#include <QPixmap>

QPixmap LampImage(int index);

#include <QIcon>
// The application icon (32x32), shared by the main window and its dialogs.
QIcon AppIcon();
