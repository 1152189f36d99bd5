/*
 * Checks the drawn images pixel by pixel: the two lamps against fixed colours at chosen points,
 * and the application icon for its size and a visible centre. An index outside 1 and 2 has to
 * throw AppError.
 */
#include "platform/Lamps.h"
#include "codec/AppError.h"

#include <QImage>
#include <QtTest>

class TstLamps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lamp_data();
    void lamp();
    void badIndex();
    void appIcon();
};

void TstLamps::lamp_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("1 idle") << 1 << QColor(0x00, 0x80, 0x00);
    QTest::newRow("2 active") << 2 << QColor(0x00, 0xFF, 0x00);
}

void TstLamps::lamp()
{
    QFETCH(int, index);
    QFETCH(QColor, fill);
    const QPixmap pm = lampImage(index);
    QCOMPARE(pm.size(), QSize(16, 16));
    QVERIFY(pm.hasAlphaChannel());
    // One known format, with colours not premultiplied by alpha, whatever the pixmap uses.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    auto at = [&](int x, int y) { return img.pixelColor(x, y); };
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        QCOMPARE(at(corner.x(), corner.y()).alpha(), 0);
    QCOMPARE(at(7, 7), fill);                     // centre
    // The disc covers columns 0 to 14 of the 16, so its centre is at 7 and column 15 stays outside
    // it.
    QCOMPARE(at(0, 7), QColor(Qt::black));        // outer rim, left edge of the 15 px disc
    QCOMPARE(at(14, 7), QColor(Qt::black));       // outer rim, right edge
    QCOMPARE(at(1, 7), QColor(0x80, 0x80, 0x80)); // inner rim
    QCOMPARE(at(4, 4), QColor(Qt::white));        // highlight, upper left
    QCOMPARE(at(10, 10), fill);                   // no highlight at the lower right
}

void TstLamps::badIndex()
{
    // The nearest values on either side of the valid 1 and 2.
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

void TstLamps::appIcon()
{
    // The :: is needed because the slot of the same name hides the free function here.
    const QIcon icon = ::appIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage img = icon.pixmap(32, 32).toImage();
    QCOMPARE(img.size(), QSize(32, 32));
    QVERIFY(img.pixelColor(16, 16).alpha() > 0);
}

QTEST_MAIN(TstLamps)
#include "tst_lamps.moc"
