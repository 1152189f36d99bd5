#include "platform/OpenDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QWidget>

#include <shobjidl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
struct Com {
    T *p = nullptr;
    ~Com()
    {
        if (p)
            p->Release();
    }
    T *operator->() const { return p; }
};

std::wstring wide(const QString &s) { return s.toStdWString(); }

// COM on this thread for as long as the dialog is shown (Qt's platform has it already; the
// call then only counts one more use).
struct ComUse {
    const bool ok = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ~ComUse()
    {
        if (ok)
            ::CoUninitialize();
    }
};

} // namespace

// The common item dialog of Windows (IFileOpenDialog): Quick access, the Desktop, Downloads,
// search and the address bar, in the system's own language. It is modal over the owner's
// window; its message loop goes on handling the program's timers and sockets. Nothing of
// it is saved by the program: the folder it opens in is given every time.
std::optional<QString> OpenDialog::showSystem(QWidget *owner, const Settings &s)
{
    // Qt's offscreen platform has no windows of the system's to own a dialog.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return std::nullopt;
    ComUse com;
    Com<IFileOpenDialog> dlg;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  reinterpret_cast<void **>(&dlg.p))))
        return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    dlg->GetOptions(&options);
    dlg->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    if (!s.title.isEmpty())
        dlg->SetTitle(wide(s.title).c_str());

    const qsizetype n = qMin(s.labels.size(), s.patterns.size());
    std::vector<std::wstring> texts;
    texts.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        texts.push_back(wide(s.labels[i]));
        texts.push_back(wide(s.patterns[i]));
    }
    std::vector<COMDLG_FILTERSPEC> specs;
    for (qsizetype i = 0; i < n; ++i)
        specs.push_back({texts[2 * i].c_str(), texts[2 * i + 1].c_str()});
    if (!specs.empty()) {
        dlg->SetFileTypes(UINT(specs.size()), specs.data());
        dlg->SetFileTypeIndex(UINT(qBound(0, s.selected, int(specs.size()) - 1) + 1)); // 1-based
    }

    if (!s.folder.isEmpty()) {
        Com<IShellItem> folder;
        if (SUCCEEDED(::SHCreateItemFromParsingName(wide(QDir::toNativeSeparators(s.folder)).c_str(), nullptr,
                                                    IID_IShellItem, reinterpret_cast<void **>(&folder.p))))
            dlg->SetFolder(folder.p);
    }
    if (!s.fileName.isEmpty())
        dlg->SetFileName(wide(s.fileName).c_str());

    HWND window = nullptr;
    if (owner)
        window = reinterpret_cast<HWND>(owner->window()->winId());
    if (FAILED(dlg->Show(window))) // the user cancelled, or the dialog could not open
        return QString();

    Com<IShellItem> result;
    if (FAILED(dlg->GetResult(&result.p)))
        return QString();
    PWSTR path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return QString();
    const QString chosen = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    ::CoTaskMemFree(path);
    return chosen;
}

QString OpenDialog::startFolder(const QString &, const QString &lastChosen)
{
    if (!lastChosen.isEmpty() && QFileInfo(lastChosen).isDir())
        return lastChosen;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
