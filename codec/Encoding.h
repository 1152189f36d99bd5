#pragma once
// The encoding mode and the payload conversions between text and bytes.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace Encoding {
// The encoding modes: 0 = GB (the system's multi-byte code page), 1 = Unicode (UTF-16LE).
inline constexpr qint16 GB = 0;
inline constexpr qint16 Unicode = 1;

// Text to bytes in the multi-byte code page that stands for GB (GB18030, codec/Gb18030.h).
QByteArray toAnsi(const QString &text);
// Bytes in that code page to text, as the converter gives it. Zero bytes
// are not touched here, and the first bytes of a character that the bytes end in the middle
// of give nothing (the converter waits for the rest).
QString fromAnsi(const QByteArray &bytes);
// The UTF-16LE bytes of a text: two per code unit, low byte first, no byte-order mark.
QByteArray toUtf16LE(const QString &text);
// UTF-16LE bytes to text; a final odd byte gives no character.
QString fromUtf16LE(const QByteArray &bytes);
// The display text of an arrival in text mode. GB replaces zero bytes by 0x01 first and
// reads the arrival as a whole, nothing coming after it: it ends like any other broken
// sequence, so each byte of an unfinished character at its end that is no character by
// itself shows as U+FFFD.
QString decodeArrival(const QByteArray &bytes, qint16 mode);
// decodeArrival's text when it is at most `room` UTF-16 code units long, nothing when it is
// longer. The text is built only when it may fit: its length is known beforehand in
// Unicode mode, for data that is all ASCII, and, as an upper bound on the bytes, for any
// GB data.
std::optional<QString> decodeArrivalWithin(const QByteArray &bytes, qint16 mode, qsizetype room);
// The most bytes a GB text of `units` UTF-16 code units can come from: every code unit
// takes at most four bytes, and every byte gives something, the bytes of an unfinished
// character at the end too.
constexpr qsizetype maxGbBytes(qsizetype units) { return 4 * units; }
}
