/*
 * Turns received bytes into display text, either as a hex dump line or through the decoder. The
 * bounded variant measures a hex line before building it and hands the room limit to the decoder
 * for other text.
 */
#include "codec/ArrivalText.h"

#include "codec/Encoding.h"
#include "codec/ModPubFun.h"

#include <array>

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';

// The two hex digits of every byte value, built once from the codec's own formatting.
const std::array<std::array<QChar, 2>, 256> &hexDigits()
{
    static const auto table = [] {
        std::array<std::array<QChar, 2>, 256> t{};
        for (int b = 0; b < 256; ++b) {
            // Goes through qint16 so that 128 to 255 stay positive.
            const QString pair = ModPubFun::ByteToHex(qint16(b));
            t[b] = {pair.at(0), pair.at(1)};
        }
        return t;
    }();
    return table;
}

} // namespace

QString hexDumpLine(const QByteArray &bytes, qint32 bytesTotal)
{
    // A negative total dumps no bytes and one beyond the array stops at its end, yet the count
    // printed is bytesTotal as given.
    const qsizetype n = qBound(qsizetype(0), qsizetype(bytesTotal), bytes.size());
    const QString count = QString::number(bytesTotal);
    // The exact length, since the writes below are unchecked: two bytes "AB" give "41 42   (2)"
    // and CR LF, 6 + 3 + 1 + 3 = 13.
    QString line(n * 3 + 3 + count.size() + 3, Qt::Uninitialized);
    QChar *d = line.data();
    const auto &hex = hexDigits();
    for (qsizetype k = 0; k < n; ++k) {
        // Without uchar, bytes from 0x80 up could index negatively where char is signed.
        const auto &pair = hex[uchar(bytes[k])];
        *d++ = pair[0];
        *d++ = pair[1];
        *d++ = u' ';
    }
    *d++ = u' ';
    *d++ = u' ';
    *d++ = u'(';
    for (QChar c : count)
        *d++ = c;
    *d++ = u')';
    *d++ = Cr;
    *d++ = Lf;
    return line;
}

// Must follow the layout of hexDumpLine() exactly, or the room check goes wrong.
qsizetype hexDumpLineLength(const QByteArray &bytes, qint32 bytesTotal)
{
    const qsizetype n = qBound(qsizetype(0), qsizetype(bytesTotal), bytes.size());
    // The decimal digits of the count, and its sign.
    qsizetype digits = bytesTotal < 0 ? 2 : 1;
    // Widened first because the lowest qint32 has no positive counterpart.
    for (qint64 v = qAbs(qint64(bytesTotal)); v >= 10; v /= 10)
        ++digits;
    return n * 3 + 3 + digits + 3;
}

QString arrivalText(const QByteArray &bytes, qint32 bytesTotal, bool hex, qint16 mode)
{
    if (hex)
        return hexDumpLine(bytes, bytesTotal);
    // Copies only when bytes must be cut off. A negative total decodes the whole array here,
    // unlike in the hex dump.
    if (bytesTotal >= 0 && bytesTotal < bytes.size())
        return Encoding::decodeArrival(bytes.left(bytesTotal), mode);
    return Encoding::decodeArrival(bytes, mode);
}

std::optional<QString> arrivalTextWithin(const QByteArray &bytes, qint32 bytesTotal, bool hex, qint16 mode,
                                         qsizetype room)
{
    if (hex) {
        if (hexDumpLineLength(bytes, bytesTotal) > room)
            return std::nullopt;
        return hexDumpLine(bytes, bytesTotal);
    }
    if (bytesTotal >= 0 && bytesTotal < bytes.size())
        return Encoding::decodeArrivalWithin(bytes.left(bytesTotal), mode, room);
    return Encoding::decodeArrivalWithin(bytes, mode, room);
}
