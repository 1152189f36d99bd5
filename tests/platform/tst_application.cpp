// The application object and the window at a device pixel ratio of 2: the desktop file
// name, an icon with pixmaps for the doubled sizes, and the lamp drawn for the device
// pixels rather than enlarged.
#include "support/TestSupport.h"

#include "platform/Application.h"
#include "platform/Lamps.h"
#include "app/frmMain.h"
#include "transfer/Connection.h"

#include <QIcon>
#include <QLabel>
#include <QtTest>

class tst_Application : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void desktopFileName()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(BRISKLANE_APP_ID));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Brisklane"));
    }

    void iconAtDoubleRatio_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 64, 128})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }

    void iconAtDoubleRatio()
    {
        QFETCH(int, size);
        frmMain w;
        QCOMPARE(w.devicePixelRatioF(), 2.0);
        const QPixmap pm = w.windowIcon().pixmap(QSize(size, size), 2.0);
        QCOMPARE(pm.deviceIndependentSize(), QSizeF(size, size));
        QCOMPARE(pm.size(), QSize(2 * size, 2 * size));
    }

    void lampAtDoubleRatio()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int image : {2, 1}) {
            w.connection().showLamp(image);
            const QPixmap pm = w.ui().PicState->pixmap();
            QCOMPARE(pm.devicePixelRatio(), 2.0);
            QCOMPARE(pm.size(), QSize(32, 32));
            QCOMPARE(w.ui().PicState->size(), QSize(16, 16));
            QCOMPARE(pm.toImage().convertToFormat(QImage::Format_ARGB32),
                     lampImage(image, 2).toImage().convertToFormat(QImage::Format_ARGB32));
        }
    }

    // At 2 the rings are decided for each device pixel; the rims stay one picture pixel
    // (two device pixels) wide.
    void lampSharp_data()
    {
        QTest::addColumn<QPoint>("device");
        QTest::addColumn<QColor>("colour");
        const QColor clear(0, 0, 0, 0);
        QTest::newRow("outer rim, left") << QPoint(0, 15) << QColor(Qt::black);
        QTest::newRow("outer rim, 2nd pixel") << QPoint(1, 15) << QColor(Qt::black);
        QTest::newRow("inner rim") << QPoint(2, 15) << QColor(0x80, 0x80, 0x80);
        QTest::newRow("inner rim, 2nd pixel") << QPoint(3, 15) << QColor(0x80, 0x80, 0x80);
        QTest::newRow("fill") << QPoint(4, 15) << QColor(0x00, 0xFF, 0x00);
        QTest::newRow("outside the disc") << QPoint(0, 8) << clear;
        QTest::newRow("corner") << QPoint(31, 31) << clear;
        QTest::newRow("highlight") << QPoint(9, 9) << QColor(Qt::white);
    }

    void lampSharp()
    {
        QFETCH(QPoint, device);
        QFETCH(QColor, colour);
        const QColor c = lampImage(2, 2).toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(device);
        if (colour.alpha() == 0)
            QCOMPARE(c.alpha(), 0);
        else
            QCOMPARE(c, colour);
    }

    // Along the disc's edge the rim reaches device pixels whose 16x16 picture pixel lies
    // outside the disc, which an enlarged 16x16 picture leaves transparent.
    void lampNotEnlarged()
    {
        const QImage sharp = lampImage(1, 2).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage enlarged = lampImage(1, 1).toImage().convertToFormat(QImage::Format_ARGB32).scaled(32, 32);
        QCOMPARE(sharp.pixelColor(1, 9), QColor(Qt::black));
        QCOMPARE(enlarged.pixelColor(1, 9).alpha(), 0);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    Application app(argc, argv);
    tst_Application t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_application.moc"
