// The application icon as installed: found through the hicolor icon theme by the
// application id at every installed size, as a desktop's platform gives it (the installed
// data folder first, then the system's, which holds the theme's index); and the picture
// drawn in code where no theme holds it.
#include "support/TestSupport.h"

#include "platform/Lamps.h"
#include "app/frmMain.h"

#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class tst_ThemeIcon : public QObject {
    Q_OBJECT

    const QString m_icons = QStringLiteral(INSTALL_PREFIX "/share/icons");

private Q_SLOTS:
    void initTestCase()
    {
        QIcon::setThemeSearchPaths({m_icons, QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }

    void installed()
    {
        const QIcon icon = appIcon();
        QCOMPARE(icon.name(), QStringLiteral(BRISKLANE_APP_ID));
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QString png = m_icons + QStringLiteral("/hicolor/%1x%1/apps/").arg(size)
                                + QStringLiteral(BRISKLANE_APP_ID ".png");
            QVERIFY2(QFile::exists(png), qPrintable(png));
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
        }
        // The picture is the installed file's (compared as Qt holds pixmaps, premultiplied).
        const QString png48 = m_icons + QStringLiteral("/hicolor/48x48/apps/" BRISKLANE_APP_ID ".png");
        QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(png48).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void mainWindow()
    {
        frmMain w;
        QCOMPARE(w.windowIcon().name(), QStringLiteral(BRISKLANE_APP_ID));
    }

    void drawnWhereNotInstalled()
    {
        const QStringList paths = QIcon::themeSearchPaths();
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QIcon::setThemeSearchPaths({empty.path()});
        const QIcon icon = appIcon();
        QIcon::setThemeSearchPaths(paths);
        QVERIFY(icon.name().isEmpty());
        for (int size : {16, 32, 64, 256})
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(icon.pixmap(QSize(64, 64)).toImage(), builtInAppIcon().pixmap(QSize(64, 64)).toImage());
    }
};

QTEST_MAIN(tst_ThemeIcon)
#include "tst_themeicon.moc"
