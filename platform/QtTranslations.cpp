#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Qt 6 asks for the file dialog's words for the kinds of entries ("Folder", "Drive") under
// a context of their own, which Qt's Chinese catalogue does not hold yet, so the list of a
// folder showed "Folder" beside every folder. The catalogue has the same words under the
// file dialog's context; they are taken from there.
class FileKindWords : public QTranslator {
public:
    FileKindWords(const QTranslator &qt, QObject *parent) : QTranslator(parent), m_qt(qt) {}

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        const QString t = m_qt.translate("QFileDialog", sourceText, disambiguation, n);
        return t.isEmpty() ? m_qt.translate("QFileDialog", sourceText, nullptr, n) : t;
    }

private:
    const QTranslator &m_qt;
};
}

bool loadQtTranslations()
{
    return loadQtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool loadQtTranslations(const QString &folder)
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete t;
        return false;
    }
    // The last installed is asked first: Qt's catalogue, then the words borrowed from it, so
    // a catalogue that has them in their own context one day is the one that counts.
    QCoreApplication::installTranslator(new FileKindWords(*t, QCoreApplication::instance()));
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}
