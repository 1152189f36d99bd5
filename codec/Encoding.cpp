#include "codec/Encoding.h"

#include "codec/Gb18030.h"

#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Encoding {

namespace {
// Whether every byte is below 0x80; many at a time.
bool isAscii(const QByteArray &bytes)
{
    constexpr quint64 high = 0x8080808080808080ULL;
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    for (; i + 64 <= n; i += 64) {
        const auto *v = reinterpret_cast<const __m128i *>(p + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                         _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any) != 0)
            return false;
    }
#endif
    for (; i + 32 <= n; i += 32) {
        quint64 w[4];
        std::memcpy(w, p + i, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) & high)
            return false;
    }
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & high)
            return false;
    }
    for (; i < n; ++i) {
        if (uchar(p[i]) & 0x80)
            return false;
    }
    return true;
}

// The character of every two-byte sequence whose first byte is above 0x7F and which the
// code page decodes, on its own, to one character; 0 for the others. Built once from the
// decoder itself.
const std::array<char16_t, 0x8000> &pairTable()
{
    static const auto table = [] {
        std::array<char16_t, 0x8000> t{};
        for (int lead = 0x80; lead < 0x100; ++lead) {
            for (int trail = 0; trail < 0x100; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QString one = fromAnsi(QByteArray(pair, 2));
                if (one.size() == 1 && one.at(0) != QChar(QChar::ReplacementCharacter) && !one.at(0).isSurrogate())
                    t[size_t(((lead - 0x80) << 8) | trail)] = one.at(0).unicode();
            }
        }
        return t;
    }();
    return table;
}

enum class Quick { Decoded, Longer, Other };

// Decodes GB bytes made only of ASCII (zero bytes shown as U+0001) and whole two-byte
// characters, perhaps ending in one byte above 0x7F, as the code page does read as a whole:
// each such character is complete in itself, so it decodes alike on its own and among
// others, and a single byte left at the end is one U+FFFD. Stops as soon as the text passes
// `room` code units (the rest can only add to it), and at the first other sequence (the
// caller then decodes the whole).
Quick quickGb(const QByteArray &bytes, qsizetype room, QString &text)
{
    const auto &table = pairTable();
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    text.resize(qMax<qsizetype>(0, qMin(n, room + 1)));
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    qsizetype k = 0;
    for (qsizetype i = 0; i < n;) {
        if (k > room)
            return Quick::Longer;
        const uchar b = p[i];
        if (b < 0x80) {
            d[k++] = b == 0 ? u'\x01' : char16_t(b);
            ++i;
            continue;
        }
        if (i + 1 == n) {
            // A lead byte with nothing after it, or a byte that is no character: one U+FFFD,
            // as the whole arrival reads.
            d[k++] = char16_t(QChar::ReplacementCharacter);
            break;
        }
        const char16_t c = table[size_t(((b - 0x80) << 8) | p[i + 1])];
        if (c == 0)
            return Quick::Other;
        d[k++] = c;
        i += 2;
    }
    if (k > room)
        return Quick::Longer;
    text.truncate(k);
    return Quick::Decoded;
}

} // namespace

QByteArray toAnsi(const QString &text)
{
    return Gb18030::encode(text);
}

QString fromAnsi(const QByteArray &bytes)
{
    return Gb18030::decode(bytes);
}

namespace {
// Ends the bytes of a whole: a line feed is never part of a multi-byte character of the code
// page and reads as itself, so whatever the converter held back as the start of a
// character is decoded as broken off before it, and it comes out last.
constexpr char EndMark = '\n';

// The converter's text of the bytes read as a whole, whatever the converter: the bytes are
// ended by the mark, which is taken off the text again. When `zeroBytes`, zero bytes are
// read as 0x01; the one copy made for the mark is the one they are replaced in.
QString decodeWhole(const QByteArray &bytes, bool zeroBytes)
{
    QByteArray ended;
    ended.reserve(bytes.size() + 1);
    ended.append(bytes);
    ended.append(EndMark);
    if (zeroBytes)
        ended.replace('\0', '\x01');
    QString text = fromAnsi(ended);
    if (text.endsWith(QLatin1Char(EndMark)))
        text.chop(1);
    return text;
}
} // namespace

QByteArray toUtf16LE(const QString &text)
{
    QByteArray out;
    out.resize(text.size() * 2);
    char *p = out.data();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = char(u & 0xFF);
        *p++ = char(u >> 8);
    }
    return out;
}

QString fromUtf16LE(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString out(units, Qt::Uninitialized);
    QChar *d = out.data();
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype k = 0; k < units; ++k)
        d[k] = QChar(char16_t(s[2 * k] | (s[2 * k + 1] << 8)));
    return out;
}

QString decodeArrival(const QByteArray &bytes, qint16 mode)
{
    if (mode == Unicode)
        return fromUtf16LE(bytes);
    // Most arrivals have no zero byte; replacing none would cost a pass over the copy.
    return decodeWhole(bytes, bytes.contains('\0'));
}

std::optional<QString> decodeArrivalWithin(const QByteArray &bytes, qint16 mode, qsizetype room)
{
    const qsizetype n = bytes.size();
    if (mode == Unicode) {
        if (n / 2 > room)
            return std::nullopt;
        return fromUtf16LE(bytes);
    }
    if (n > maxGbBytes(room))
        return std::nullopt;
    if (isAscii(bytes)) {
        // One code unit per byte, the byte's own value; zero bytes show as U+0001.
        if (n > room)
            return std::nullopt;
        QString text = QString::fromLatin1(bytes);
        if (bytes.contains('\0'))
            text.replace(QChar(u'\0'), QChar(u'\x01'));
        return text;
    }
    // Most other data is ASCII and two-byte characters, decoded here by table and only
    // until it is known not to fit.
    QString text;
    switch (quickGb(bytes, room, text)) {
    case Quick::Decoded:
        return text;
    case Quick::Longer:
        return std::nullopt;
    case Quick::Other:
        break;
    }
    text = decodeArrival(bytes, GB);
    if (text.size() > room)
        return std::nullopt;
    return text;
}

} // namespace Encoding
