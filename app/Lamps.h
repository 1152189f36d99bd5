#pragma once
// The image list of the indicator: image 1 the idle lamp (dark green), image 2 the
// active lamp (bright green), 16x16 each with a transparent surround.
#include <QIcon>
#include <QPixmap>

// Throws AppError for an index other than 1 or 2.
QPixmap LampImage(int index);

// The application icon (32x32, with a 16x16 variant), used by the main window and the dialogs.
QIcon AppIcon();
