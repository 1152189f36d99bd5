/*
 * Opens a regular file within the 32-bit length limit and, on top of that, reads one whole,
 * handing over the result only after the last check.
 */
#include "transfer/FileRead.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

FileRead openFileToSend(const QString &path, std::unique_ptr<QFile> &file)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return FileRead::Unreadable;
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
    // Exactly 2147483647 bytes still passes; on refusal f closes the file as it goes out of scope.
    if (f->size() > std::numeric_limits<qint32>::max())
        return FileRead::TooLong;
    file = std::move(f);
    return FileRead::Ok;
}

FileRead readWholeFile(const QString &path, QByteArray &data)
{
    std::unique_ptr<QFile> f;
    const FileRead opened = openFileToSend(path, f);
    if (opened != FileRead::Ok)
        return opened;
    const qint64 length = f->size();
    // One allocation of the file's size, read straight into: no zero-filling, no copies.
    QByteArray buffer(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        // A read may give less than asked, so the next one continues at done.
        const qint64 n = f->read(buffer.data() + done, length - done);
        if (n <= 0)
            break;
        done += n;
    }
    // A file that shrank after its size was taken fails here; an empty one passes with 0 == 0.
    if (done != length)
        return FileRead::Unreadable;
    data = std::move(buffer);
    return FileRead::Ok;
}
