#pragma once
// The display text of an arrival: its hex dump line, or its bytes decoded by the encoding
// mode, and the same text built only when it fits in the room the receive area has left.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// One hex dump line of an arrival: each of the first bytesTotal bytes as two upper-case
// digits and a blank, then "  (", the decimal count, ")" and CR LF.
QString hexDumpLine(const QByteArray &bytes, qint32 bytesTotal);
// The length of that line, worked out without building it.
qsizetype hexDumpLineLength(const QByteArray &bytes, qint32 bytesTotal);

// The display text of an arrival: its hex dump line, or its first bytesTotal bytes decoded
// by the encoding mode.
QString arrivalText(const QByteArray &bytes, qint32 bytesTotal, bool hex, qint16 mode);
// The same text when it is at most `room` code units long, nothing when it is longer. A
// text that cannot fit is mostly not built at all: an arrival that the area would only
// empty itself for then costs next to nothing.
std::optional<QString> arrivalTextWithin(const QByteArray &bytes, qint32 bytesTotal, bool hex, qint16 mode,
                                         qsizetype room);
