#include "transfer/FileRead.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

FileRead ReadWholeFile(const QString &path, QByteArray &data)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return FileRead::Unreadable;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
    const qint64 length = f.size();
    if (length > std::numeric_limits<qint32>::max())
        return FileRead::TooLong;
    // One allocation of the file's size, read straight into: no zero-filling, no copies.
    QByteArray buffer(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const qint64 n = f.read(buffer.data() + done, length - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != length)
        return FileRead::Unreadable;
    data = std::move(buffer);
    return FileRead::Ok;
}
