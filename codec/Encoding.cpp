#include "codec/Encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    QByteArray copy = bytes;
    copy.replace('\0', '\x01');
    return FromAnsi(copy);
}

} // namespace Encoding
