#pragma once
// What the windows look like on each system: the style of the standard controls and the
// face that stands for the design font "MS Sans Serif". One file per system:
// SystemLook_linux.cpp, SystemLook_win.cpp.
#include <QString>
#include <QStringList>

#include <functional>

class QStyle;

// A new instance of the style the program draws its standard controls with: Fusion on
// Linux, so the design colours show alike under every desktop theme; on Windows the
// system's own controls (the windowsvista style), which take the design colours wherever
// the design gives them, the captions of frames included.
QStyle *newSystemStyle();

// The family of the design font. On Linux the design's own name, "MS Sans Serif", for which
// fontconfig substitutes its sans-serif face. On Windows that name is a bitmap face of six
// sizes only (Wine's too), so the program takes the TrueType face Windows maps it to for
// dialogs, as chooseDesignFamily() picks it.
QString designFontFamily();

// The first of `candidates` that `scalable` accepts (a face the system has as an outline
// font, never a bitmap one), else `fallback`.
QString chooseDesignFamily(const QStringList &candidates, const std::function<bool(const QString &)> &scalable,
                           const QString &fallback);
