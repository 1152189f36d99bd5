#include "codec/Encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

qint16 EncodeMode = Encoding::GB;

namespace {
// The multi-byte code page that stands for "GB". On Windows it is the system's ANSI code
// page, as the users there expect; on a UTF-8 desktop the users mean GB18030, of which
// every GBK and GB2312 text is part.
#ifdef Q_OS_WIN
QStringEncoder MakeEncoder() { return QStringEncoder(QStringConverter::System, QStringConverter::Flag::Stateless); }
QStringDecoder MakeDecoder() { return QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless); }
#else
QStringEncoder MakeEncoder() { return QStringEncoder("GB18030", QStringConverter::Flag::Stateless); }
QStringDecoder MakeDecoder() { return QStringDecoder("GB18030", QStringConverter::Flag::Stateless); }
#endif
}

namespace Encoding {

namespace {
// Whether every byte is below 0x80; many at a time.
bool IsAscii(const QByteArray &bytes)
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
} // namespace

// The converters are made once (making one costs more than converting a small arrival) and
// are stateless, so nothing of one conversion carries over to the next.
QByteArray ToAnsi(const QString &text)
{
    thread_local QStringEncoder enc = MakeEncoder();
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    thread_local QStringDecoder dec = MakeDecoder();
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

QByteArray ToUtf16LE(const QString &text)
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

QString FromUtf16LE(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString out(units, Qt::Uninitialized);
    QChar *d = out.data();
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype k = 0; k < units; ++k)
        d[k] = QChar(char16_t(s[2 * k] | (s[2 * k + 1] << 8)));
    return out;
}

QString DecodeArrival(const QByteArray &bytes, qint16 mode)
{
    if (mode == Unicode)
        return FromUtf16LE(bytes);
    // Copying the arrival only to replace zero bytes costs as much again as decoding it;
    // most arrivals have none.
    if (!bytes.contains('\0'))
        return FromAnsi(bytes);
    QByteArray copy = bytes;
    copy.replace('\0', '\x01');
    return FromAnsi(copy);
}

std::optional<QString> DecodeArrivalWithin(const QByteArray &bytes, qint16 mode, qsizetype room)
{
    const qsizetype n = bytes.size();
    if (mode == Unicode) {
        if (n / 2 > room)
            return std::nullopt;
        return FromUtf16LE(bytes);
    }
    if (n > MaxGbBytes(room))
        return std::nullopt;
    if (IsAscii(bytes)) {
        // One code unit per byte, the byte's own value; zero bytes show as U+0001.
        if (n > room)
            return std::nullopt;
        QString text = QString::fromLatin1(bytes);
        if (bytes.contains('\0'))
            text.replace(QChar(u'\0'), QChar(u'\x01'));
        return text;
    }
    // Other data may well fit: decoding it is cheaper than counting it first.
    QString text = DecodeArrival(bytes, GB);
    if (text.size() > room)
        return std::nullopt;
    return text;
}

} // namespace Encoding
