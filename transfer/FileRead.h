#pragma once
// Opening and reading a chosen file, as the file senders send it.
#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

enum class FileRead {
    Ok,
    Unreadable, // missing, not a regular file (a folder, a pipe, a device), or a failed read
    TooLong,    // longer than a 32-bit length
};

// Opens the file for reading, at its start (`file` is left untouched unless it succeeds).
// Only regular files are opened, so a pipe or a device chosen by mistake cannot hold the
// window.
FileRead openFileToSend(const QString &path, std::unique_ptr<QFile> &file);

// Reads the whole file into `data` (left untouched unless the read succeeds).
FileRead readWholeFile(const QString &path, QByteArray &data);
