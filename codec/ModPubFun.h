#pragma once
// The conversion routines shared by all windows: the hex codec and the byte count.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace ModPubFun {

// Two upper-case hex digits of a byte value 0..255, high nibble first (only the low eight
// bits of the value are used).
QString ByteToHex(qint16 value);

// The value of two hex digits; upper-cases the caller's text. Anything but exactly two hex
// digits throws AppError(InvalidProcedureCall).
qint16 HexPairToByte(QString &pair);

// Parses blank-separated hex pairs. On return `text` holds the upper-cased input, `count`
// the number of bytes and `message` is empty. Bad input gives count 0, an empty array and
// one of the two codec messages in `message`, for the caller to show. Shows nothing and
// never throws. Texts longer than 32767 characters are parsed like any other.
QByteArray HexStrToBytes(QString &text, qint32 &count, QString &message);

// Byte count of a text under the given mode (0 GB, 1 Unicode). Throws AppError(Overflow)
// past 32767.
qint16 CountBytes(const QString &text, qint16 mode);

inline const QString MsgHexTooShort = QStringLiteral("输入的十六进制字符串太短，请正确输入！");
inline const QString MsgHexBad = QStringLiteral("输入的十六进制字符串有错误，请仔细检查！");

} // namespace ModPubFun
