#pragma once
// The common file-open dialog with the settings the program uses: the system's own Open
// dialog where there is one (Windows), else Qt's widget dialog. ShowOpen() sets FileName,
// or throws AppError(CancelSelected) when the user cancels and CancelError is set
// (FileName then keeps the earlier choice); a cancel without CancelError clears FileName.
// "*.*" in Filter means every file, names without a dot included. The folder the dialog
// opens in is startFolder() (OpenDialog.h).
#include "platform/OpenDialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

class CommonDialog {
public:
    QString DialogTitle;     // empty: the platform's default title
    QString Filter;          // "Label|pattern|Label|pattern|"
    int FilterIndex = 1;     // 1-based
    int Flags = 0;           // 4 hides the read-only box (we never show one)
    bool CancelError = false;
    QString FileName;

    void ShowOpen(QWidget *owner);
    // The widget dialog ShowOpen() shows where the system has none, set up but not yet
    // shown; the caller owns it.
    QFileDialog *newDialog(QWidget *owner) const;
    // A chosen path as the user reads it, in the system's separators (C:\Users\... on
    // Windows).
    static QString displayPath(const QString &path);
    // The folder and the file name the dialog opens with.
    QString startFolder() const;
    QString startFileName() const;

    // Tests replace the dialog: the hook gets the dialog's settings and returns the chosen
    // path, or an empty string for a cancel. Pass an empty function to restore the real one.
    using Hook = std::function<QString(const CommonDialog &)>;
    static void setHook(Hook hook);

    // The entries of Filter: each label as shown and its patterns as given.
    struct FilterEntry {
        QString label;
        QStringList patterns;
    };
    QList<FilterEntry> filterEntries() const;
    // The Qt name filters for Filter, and the one FilterIndex selects (the first for an
    // index out of range, "" when Filter has no entries).
    QStringList nameFilters() const;
    QString selectedNameFilter() const;
    // The settings of the system's dialog.
    OpenDialog::Settings systemSettings() const;
};
