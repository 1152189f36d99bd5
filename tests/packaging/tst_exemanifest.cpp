// The application manifest in brisklane.exe, read back from the exe's resources as the
// system's loader reads it: resource 1 of type RT_MANIFEST.
#include "support/CoreSupport.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QtTest>

#include <windows.h>

namespace {

// The manifest's bytes, or an empty array with `why` telling what is missing.
QByteArray manifestOf(const QString &exe, QString &why)
{
    HMODULE module = ::LoadLibraryExW(reinterpret_cast<LPCWSTR>(exe.utf16()), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        why = QStringLiteral("cannot load %1 (error %2)").arg(exe).arg(::GetLastError());
        return {};
    }
    QByteArray bytes;
    if (HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const DWORD size = ::SizeofResource(module, res);
        if (HGLOBAL data = ::LoadResource(module, res))
            bytes = QByteArray(static_cast<const char *>(::LockResource(data)), int(size));
    }
    if (bytes.isEmpty())
        why = QStringLiteral("%1 has no manifest resource").arg(exe);
    ::FreeLibrary(module);
    return bytes;
}

// Every element of the manifest as "namespace|name" with its attributes and text, in
// document order.
struct Element {
    QString key;
    QXmlStreamAttributes attributes;
    QString text;
};

QList<Element> elementsOf(const QByteArray &xml, QString &error)
{
    QList<Element> out;
    QList<qsizetype> open;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append(out.size());
            out.append({r.namespaceUri().toString() + QLatin1Char('|') + r.name().toString(), r.attributes(), {}});
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                out[open.last()].text += r.text().toString().trimmed();
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        error = r.errorString();
    return out;
}

const QString Asm1 = QStringLiteral("urn:schemas-microsoft-com:asm.v1");
const QString Asm3 = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
const QString Compat = QStringLiteral("urn:schemas-microsoft-com:compatibility.v1");
const QString Smi2005 = QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings");
const QString Smi2016 = QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings");

} // namespace

class tst_ExeManifest : public QObject {
    Q_OBJECT

    QList<Element> m_elements;

    // The elements `name` of namespace `ns`.
    QList<Element> named(const QString &ns, const char *name) const
    {
        QList<Element> out;
        for (const Element &e : m_elements) {
            if (e.key == ns + QLatin1Char('|') + QLatin1String(name))
                out.append(e);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests are built beside the program, one folder down.
        const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../brisklane.exe");
        QString why;
        const QByteArray xml = manifestOf(QDir::toNativeSeparators(QDir::cleanPath(exe)), why);
        QVERIFY2(!xml.isEmpty(), qPrintable(why));
        QString error;
        m_elements = elementsOf(xml, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!m_elements.isEmpty());
        QCOMPARE(m_elements.first().key, Asm1 + QStringLiteral("|assembly"));
    }

    // The settings, each once, with its value as Windows reads it.
    void setting_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute"); // empty: the element's text
        QTest::addColumn<QString>("value");
        QTest::newRow("Windows 10 and 11") << Compat << "supportedOS" << "Id"
                                           << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
        QTest::newRow("per-monitor DPI v2") << Smi2016 << "dpiAwareness" << "" << "PerMonitorV2";
        QTest::newRow("per-monitor DPI, older systems") << Smi2005 << "dpiAware" << "" << "true/pm";
        QTest::newRow("long paths") << Smi2016 << "longPathAware" << "" << "true";
        QTest::newRow("the user's rights") << Asm3 << "requestedExecutionLevel" << "level" << "asInvoker";
    }

    void setting()
    {
        QFETCH(QString, ns);
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        const QList<Element> found = named(ns, element.toLatin1().constData());
        QCOMPARE(found.size(), 1);
        const Element &e = found.first();
        QCOMPARE(attribute.isEmpty() ? e.text : e.attributes.value(attribute).toString(), value);
    }

    // The dependency on the common controls 6, the version with the system's themes.
    void commonControls()
    {
        int found = 0;
        for (const Element &e : named(Asm1, "assemblyIdentity")) {
            if (e.attributes.value(QStringLiteral("name")) != QLatin1String("Microsoft.Windows.Common-Controls"))
                continue;
            ++found;
            QCOMPARE(e.attributes.value(QStringLiteral("version")).toString(), QStringLiteral("6.0.0.0"));
            QCOMPARE(e.attributes.value(QStringLiteral("publicKeyToken")).toString(), QStringLiteral("6595b64144ccf1df"));
            QCOMPARE(e.attributes.value(QStringLiteral("type")).toString(), QStringLiteral("win32"));
        }
        QCOMPARE(found, 1);
        // Nothing else of the system's is changed: no code page of the manifest's own (the
        // GB texts follow the system's converter), no GDI scaling.
        for (const Element &e : std::as_const(m_elements)) {
            QVERIFY2(!e.key.endsWith(QLatin1String("|activeCodePage")) && !e.key.endsWith(QLatin1String("|gdiScaling")),
                     qPrintable(e.key));
        }
    }
};

QTEST_GUILESS_MAIN(tst_ExeManifest)
#include "tst_exemanifest.moc"
