#pragma once
// The encoding mode and the payload conversions between text and bytes.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// 0 = GB (the system's multi-byte code page), 1 = Unicode (UTF-16LE). Written only by the
// two menu handlers of the main window.
extern qint16 EncodeMode;

namespace Encoding {
inline constexpr qint16 GB = 0;
inline constexpr qint16 Unicode = 1;

// Text to bytes in the system's multi-byte code page (GB18030 where the locale is UTF-8).
QByteArray ToAnsi(const QString &text);
// Bytes in the system's multi-byte code page to text. Zero bytes are not touched here.
QString FromAnsi(const QByteArray &bytes);
// The UTF-16LE bytes of a text: two per code unit, low byte first, no byte-order mark.
QByteArray ToUtf16LE(const QString &text);
// UTF-16LE bytes to text; a final odd byte gives no character.
QString FromUtf16LE(const QByteArray &bytes);
// The display text of an arrival in text mode: GB replaces zero bytes by 0x01 first.
QString DecodeArrival(const QByteArray &bytes, qint16 mode);
}
