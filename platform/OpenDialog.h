#pragma once
// The system's own Open dialog, where the program shows one, and the folder a file dialog
// starts in; both differ by system. One file per system: OpenDialog_linux.cpp,
// OpenDialog_win.cpp. Where there is no system dialog (Linux, or Qt's offscreen platform),
// CommonDialog shows Qt's widget dialog with the same settings.
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace OpenDialog {

struct Settings {
    QString title;          // empty: the system's own title
    QStringList labels;     // the filter entries, as shown
    QStringList patterns;   // one per entry: "*.txt" or "*.a;*.b"; "*.*" is every file
    int selected = 0;       // the entry selected first, 0-based
    QString folder;         // where the dialog opens; empty: the system's choice
    QString fileName;       // the name in the name box; empty for none
};

// Shows the system's Open dialog modal over `owner`'s window and returns the chosen path
// ('/' separators), or an empty string after a cancel; std::nullopt where the system has
// no such dialog for this platform.
std::optional<QString> showSystem(QWidget *owner, const Settings &settings);

// The folder a file dialog opens in. `ownFile` is the dialog's own last choice (its
// FileName), `lastChosen` the folder of the last file chosen in any file dialog in this
// run; nothing is kept from one run to the next. On Linux the dialog's own folder (empty:
// Qt's choice). On Windows the last chosen folder, else the user's Documents.
QString startFolder(const QString &ownFile, const QString &lastChosen);

} // namespace OpenDialog
