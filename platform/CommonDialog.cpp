#include "platform/CommonDialog.h"

#include "codec/AppError.h"
#include "platform/OpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {
CommonDialog::Hook &hook()
{
    static CommonDialog::Hook h;
    return h;
}

// The folder of the last file chosen in any file dialog of this run.
QString &lastChosenFolder()
{
    static QString folder;
    return folder;
}
}

void CommonDialog::setHook(Hook h) { hook() = std::move(h); }

// "Label|pattern|Label|pattern|" gives one entry per pair, its patterns split at ';'. A
// label left without a pattern is dropped; an empty label shows its patterns.
QList<CommonDialog::FilterEntry> CommonDialog::filterEntries() const
{
    QList<FilterEntry> out;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        QStringList patterns;
        for (const QString &pat : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pat.trimmed();
            if (!p.isEmpty())
                patterns << p;
        }
        if (patterns.isEmpty())
            continue;
        out.append({label.isEmpty() ? parts[i + 1].trimmed() : label, patterns});
    }
    return out;
}

// One Qt name filter per entry. Qt takes a filter's patterns from its last parenthesis, so
// each label gets its patterns appended in one, and the dialog hides that part again
// (HideNameFilterDetails): the label shows as given. "*.*" stands for every file, names
// without a dot included, so it becomes "*"; several patterns "*.a;*.b" become "*.a *.b".
QStringList CommonDialog::nameFilters() const
{
    QStringList out;
    for (const FilterEntry &e : filterEntries()) {
        QStringList patterns;
        for (const QString &p : e.patterns)
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        out << e.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

QString CommonDialog::selectedNameFilter() const
{
    const QStringList filters = nameFilters();
    if (filters.isEmpty())
        return QString();
    return filters.value(FilterIndex - 1, filters.first());
}

QFileDialog *CommonDialog::newDialog(QWidget *owner) const
{
    auto *dlg = new QFileDialog(owner, DialogTitle);
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setOption(QFileDialog::HideNameFilterDetails);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = nameFilters();
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        dlg->selectNameFilter(selectedNameFilter());
    }
    const QString folder = startFolder();
    if (!folder.isEmpty())
        dlg->setDirectory(folder);
    const QString name = startFileName();
    if (!name.isEmpty())
        dlg->selectFile(name);
    return dlg;
}

void CommonDialog::ShowOpen(QWidget *owner)
{
    QString chosen;
    if (hook()) {
        chosen = hook()(*this);
    } else if (const std::optional<QString> system = OpenDialog::showSystem(owner, systemSettings())) {
        chosen = *system;
    } else {
        QPointer<QFileDialog> dlg = newDialog(owner);
        const bool ok = dlg->exec() == QDialog::Accepted;
        if (dlg) {
            if (ok && !dlg->selectedFiles().isEmpty())
                chosen = dlg->selectedFiles().constFirst();
            delete dlg.data();
        }
    }
    if (chosen.isEmpty()) {
        if (CancelError)
            throw AppError(AppErr::CancelSelected);
        FileName.clear();
        return;
    }
    FileName = chosen;
    lastChosenFolder() = QFileInfo(chosen).absolutePath();
}

QString CommonDialog::displayPath(const QString &path) { return QDir::toNativeSeparators(path); }

QString CommonDialog::startFolder() const { return OpenDialog::startFolder(FileName, lastChosenFolder()); }

// The earlier choice's name, when the dialog opens in its folder.
QString CommonDialog::startFileName() const
{
    if (FileName.isEmpty())
        return QString();
    const QFileInfo last(FileName);
    return last.absolutePath() == startFolder() ? last.fileName() : QString();
}

OpenDialog::Settings CommonDialog::systemSettings() const
{
    OpenDialog::Settings s;
    s.title = DialogTitle;
    const QList<FilterEntry> entries = filterEntries();
    for (const FilterEntry &e : entries) {
        s.labels << e.label;
        s.patterns << e.patterns.join(QLatin1Char(';'));
    }
    s.selected = FilterIndex >= 1 && FilterIndex <= entries.size() ? FilterIndex - 1 : 0;
    s.folder = startFolder();
    s.fileName = startFileName();
    return s;
}
