#include "codec/Gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Qt's converter by name (ICU's GB18030). The converters are made once per thread, since
// making one costs more than converting a small arrival, and are stateless.
namespace Gb18030 {

QByteArray encode(QStringView text)
{
    thread_local QStringEncoder enc("GB18030", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return text.toString().toLocal8Bit();
    return enc.encode(text);
}

QString decode(QByteArrayView bytes)
{
    thread_local QStringDecoder dec("GB18030", QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

} // namespace Gb18030
