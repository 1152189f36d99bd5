#pragma once
// Reading a chosen file whole into memory, as the file senders send it.
#include <QByteArray>
#include <QString>

enum class FileRead {
    Ok,
    Unreadable, // missing, not a regular file (a folder, a pipe, a device), or a failed read
    TooLong,    // longer than a 32-bit length
};

// Reads the whole file into `data` (left untouched unless the read succeeds). Only regular
// files are opened, so a pipe or a device chosen by mistake cannot hold the window.
FileRead ReadWholeFile(const QString &path, QByteArray &data);
