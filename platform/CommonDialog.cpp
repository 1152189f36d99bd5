#include "platform/CommonDialog.h"

#include "codec/AppError.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {
CommonDialog::Hook &hook()
{
    static CommonDialog::Hook h;
    return h;
}
}

void CommonDialog::setHook(Hook h) { hook() = std::move(h); }

// "Label|pattern|Label|pattern|" becomes one Qt name filter per pair. Qt takes a filter's
// patterns from its last parenthesis, so each label gets its patterns appended in one, and
// the dialog hides that part again (HideNameFilterDetails): the label shows as given.
// "*.*" stands for every file, names without a dot included, so it becomes "*"; several
// patterns "*.a;*.b" become "*.a *.b". A label left without a pattern is dropped.
QStringList CommonDialog::nameFilters() const
{
    QStringList out;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        QStringList patterns;
        for (const QString &pat : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pat.trimmed();
            if (p.isEmpty())
                continue;
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty())
            continue;
        const QString shown = label.isEmpty() ? parts[i + 1].trimmed() : label;
        out << shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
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
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dlg->setDirectory(last.absolutePath());
        dlg->selectFile(last.fileName());
    }
    return dlg;
}

void CommonDialog::ShowOpen(QWidget *owner)
{
    QString chosen;
    if (hook()) {
        chosen = hook()(*this);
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
}
