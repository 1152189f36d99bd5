#include "platform/OpenDialog.h"

#include <QFileInfo>

// Qt's widget dialog serves on Linux, the same under every desktop.
std::optional<QString> OpenDialog::showSystem(QWidget *, const Settings &) { return std::nullopt; }

QString OpenDialog::startFolder(const QString &ownFile, const QString &)
{
    return ownFile.isEmpty() ? QString() : QFileInfo(ownFile).absolutePath();
}
