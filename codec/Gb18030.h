#pragma once
// The multi-byte code page that stands for "GB": GB18030 on every system (every GBK and
// GB2312 text is part of it, so it is a superset of the Chinese ANSI code page 936), so
// the program sends and shows the same bytes whatever the system's own code page. The
// system's converter does the work; one source file per system: Gb18030_linux.cpp,
// Gb18030_win.cpp.
//
// Neither carries anything from one call to the next. Both read broken input alike: a
// byte that begins no sequence, or a sequence broken off, decodes as one U+FFFD, and an
// unfinished sequence at the very end of the bytes gives nothing.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Gb18030 {
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);
}
