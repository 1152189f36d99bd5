#include "platform/Lamps.h"
#include "codec/AppError.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class tst_Lamps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lamp_data();
    void lamp();
    void badIndex();
    void appIcon();
    void builtInIconDrawnOnce();
    void themesHoldAppIcon_data();
    void themesHoldAppIcon();
};

void tst_Lamps::lamp_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("1 idle") << 1 << QColor(0x00, 0x80, 0x00);
    QTest::newRow("2 active") << 2 << QColor(0x00, 0xFF, 0x00);
}

void tst_Lamps::lamp()
{
    QFETCH(int, index);
    QFETCH(QColor, fill);
    const QPixmap pm = lampImage(index);
    QCOMPARE(pm.size(), QSize(16, 16));
    QVERIFY(pm.hasAlphaChannel());
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    auto at = [&](int x, int y) { return img.pixelColor(x, y); };
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        QCOMPARE(at(corner.x(), corner.y()).alpha(), 0);
    QCOMPARE(at(7, 7), fill);                     // centre
    QCOMPARE(at(0, 7), QColor(Qt::black));        // outer rim, left edge of the 15 px disc
    QCOMPARE(at(14, 7), QColor(Qt::black));       // outer rim, right edge
    QCOMPARE(at(1, 7), QColor(0x80, 0x80, 0x80)); // inner rim
    QCOMPARE(at(4, 4), QColor(Qt::white));        // highlight, upper left
    QCOMPARE(at(10, 10), fill);                   // no highlight at the lower right
}

void tst_Lamps::badIndex()
{
    for (int index : {0, 3}) {
        bool threw = false;
        try {
            lampImage(index);
        } catch (const AppError &) {
            threw = true;
        }
        QVERIFY(threw);
    }
}

void tst_Lamps::appIcon()
{
    const QIcon icon = ::appIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage img = icon.pixmap(32, 32).toImage();
    QCOMPARE(img.size(), QSize(32, 32));
    QVERIFY(img.pixelColor(16, 16).alpha() > 0);
}

void tst_Lamps::builtInIconDrawnOnce()
{
    // Every window takes the same pictures rather than drawing them again.
    QCOMPARE(builtInAppIcon().cacheKey(), builtInAppIcon().cacheKey());
    QCOMPARE(builtInAppIcon().availableSizes().size(), 7);
}

// Where an icon file is looked for before the theme is asked: a size's "apps" folder of the
// current theme, its fallback or hicolor, or a fallback folder; nothing else.
void tst_Lamps::themesHoldAppIcon_data()
{
    QTest::addColumn<QString>("file");   // under the search folder; "fallback/..." for the fallback folder
    QTest::addColumn<bool>("held");
    QTest::newRow("hicolor png") << "hicolor/48x48/apps/x.app.png" << true;
    QTest::newRow("hicolor scalable svg") << "hicolor/scalable/apps/x.app.svg" << true;
    QTest::newRow("hicolor xpm") << "hicolor/16x16/apps/x.app.xpm" << true;
    QTest::newRow("current theme") << "current/32x32/apps/x.app.png" << true;
    QTest::newRow("fallback theme") << "fallen/32x32/apps/x.app.png" << true;
    QTest::newRow("fallback folder") << "fallback/x.app.png" << true;
    QTest::newRow("another theme") << "other/48x48/apps/x.app.png" << false;
    QTest::newRow("not an apps folder") << "hicolor/48x48/actions/x.app.png" << false;
    QTest::newRow("another name") << "hicolor/48x48/apps/y.app.png" << false;
    QTest::newRow("another kind of file") << "hicolor/48x48/apps/x.app.txt" << false;
    QTest::newRow("nothing") << QString() << false;
}

void tst_Lamps::themesHoldAppIcon()
{
    QFETCH(QString, file);
    QFETCH(bool, held);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString themes = root.filePath(QStringLiteral("icons"));
    const QString fallback = root.filePath(QStringLiteral("fallback"));
    QVERIFY(QDir().mkpath(themes) && QDir().mkpath(fallback));
    if (!file.isEmpty()) {
        const QString path = file.startsWith(QLatin1String("fallback/")) ? root.filePath(file) : themes + u'/' + file;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QStringList paths = QIcon::themeSearchPaths();
    const QStringList fallbacks = QIcon::fallbackSearchPaths();
    const QString theme = QIcon::themeName();
    const QString fallbackTheme = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({themes});
    QIcon::setFallbackSearchPaths({fallback});
    QIcon::setThemeName(QStringLiteral("current"));
    QIcon::setFallbackThemeName(QStringLiteral("fallen"));
    const bool found = ::themesHoldAppIcon(QStringLiteral("x.app"));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackSearchPaths(fallbacks);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallbackTheme);
    QCOMPARE(found, held);
}

QTEST_MAIN(tst_Lamps)
#include "tst_lamps.moc"
