// The layout pass on a real main window: springing back to the minimum, growing, shrinking
// again, maximising, and minimise and restore.
#include "support/TestSupport.h"

#include "platform/IpAddressEdit.h"
#include "platform/Twips.h"
#include "app/frmMain.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// The window's outer size in twips: the client area below the menu bar plus the frame
// allowance of 120 across and 690 down.
QSize outerTwips(const frmMain &w)
{
    return QSize(int(ToTwips(w.width())) + 120, int(ToTwips(w.height() - w.menuBar()->height())) + 690);
}

// The window's own size in pixels for an outer size in twips.
QSize windowPixels(const frmMain &w, int outerW, int outerH)
{
    return QSize(Tw(outerW - 120), Tw(outerH - 690) + w.menuBar()->height());
}

// Where the pass puts the controls, in twips, for one outer size (the layout's worked values).
struct Expected {
    int outerW, outerH;
    double f4w, f4h, recvH, sendTop, sendH, labelSTop, checkLeft;
};

const Expected AtMinimum{8895, 6675, 6375, 5695, 3565.04, 4225.04, 1409.96, 3970.04, 4320};
const Expected AtLarge{12000, 9000, 9480, 8020, 5020.48, 5680.48, 2279.52, 5425.48, 7425};
// Too narrow: the width springs back, the height is kept.
const Expected NarrowTall{8895, 9000, 6375, 8020, 5020.48, 5680.48, 2279.52, 5425.48, 4320};
// Too low: the height springs back, the width is kept.
const Expected WideLow{12000, 6675, 9480, 5695, 3565.04, 4225.04, 1409.96, 3970.04, 7425};

// The ten controls the pass places, by pixel geometry.
QList<QRect> laidOut(const frmMain &w)
{
    return {w.ui().Frame4->geometry(),    w.ui().TxtRecv->geometry(),       w.ui().TxtSend->geometry(),
            w.ui().LabelR->geometry(),    w.ui().LabelS->geometry(),        w.ui().FrameSend->geometry(),
            w.ui().CheckInterval->geometry(), w.ui().TxtInterval->geometry(), w.ui().CheckRecv->geometry(),
            w.ui().CheckSend->geometry()};
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class tst_Resize : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> w;

    // How a size reaches the window: asked of the widget (the size hint keeps it at the
    // minimum), or imposed by the window system as a manager ignoring the hint would.
    enum Via { Widget, WindowSystem };

    void sizeTo(int outerW, int outerH, Via via)
    {
        const QSize px = windowPixels(*w, outerW, outerH);
        if (via == Widget)
            w->resize(px);
        else
            w->windowHandle()->resize(px);
        // Let the window system's report arrive; the window ends at its own size.
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }

    void expectLayout(const Expected &e)
    {
        QCOMPARE(outerTwips(*w), QSize(e.outerW, e.outerH));
        QCOMPARE(w->ui().Frame4->geometry(), TwRect(2280, 0, e.f4w, e.f4h));
        QCOMPARE(w->ui().TxtRecv->geometry(), TwRect(0, 360, e.f4w, e.recvH));
        QCOMPARE(w->ui().TxtSend->geometry(), TwRect(0, e.sendTop, e.f4w, e.sendH));
        QCOMPARE(w->ui().LabelR->geometry(), TwRect(0, 120, e.f4w, 255));
        QCOMPARE(w->ui().LabelS->geometry(), TwRect(0, e.labelSTop, e.f4w, 255));
        QCOMPARE(w->ui().CheckRecv->geometry(), TwRect(e.checkLeft, 160, 1935, 195));
        QCOMPARE(w->ui().CheckSend->geometry(), TwRect(e.checkLeft, e.labelSTop + 40, 1935, 195));
        QCOMPARE(w->ui().FrameSend->geometry(), TwRect(120, e.labelSTop, 2055, 1660));
        QCOMPARE(w->ui().CheckInterval->geometry(), TwRect(2400, e.labelSTop, 1575, 255));
        QCOMPARE(w->ui().TxtInterval->geometry(), TwRect(3720, e.labelSTop - 10, 615, 285));
        // The left-hand connection and clear-receive panels never move.
        QCOMPARE(w->ui().Frame1->geometry(), TwRect(120, 120, 2055, 3375));
        QCOMPARE(w->ui().Frame3->geometry(), TwRect(120, 3440, 2055, 495));
        // The data area ends above the status bar.
        QVERIFY(w->ui().Frame4->geometry().bottom() < w->centralWidget()->height());
    }

private Q_SLOTS:
    void init()
    {
        rec = std::make_unique<MsgRecorder>();
        w = std::make_unique<frmMain>();
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup()
    {
        w.reset();
        rec.reset();
    }

    void firstShowLaysOutAtMinimum()
    {
        expectLayout(AtMinimum);
        // The same minimum is given to the window system as the window's minimum size.
        QCOMPARE(w->minimumSize(), windowPixels(*w, 8895, 6675));
    }

    void sizes_data()
    {
        QTest::addColumn<QSize>("before");   // an outer size set first (empty: none)
        QTest::addColumn<QSize>("outer");    // the outer size then asked for
        QTest::addColumn<int>("via");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("large") << QSize() << QSize(12000, 9000) << int(Widget) << AtLarge;
        QTest::newRow("large by window system") << QSize() << QSize(12000, 9000) << int(WindowSystem) << AtLarge;
        QTest::newRow("large, then below minimum") << QSize(12000, 9000) << QSize(4000, 3000) << int(Widget)
                                                   << AtMinimum;
        QTest::newRow("large, then back to minimum") << QSize(12000, 9000) << QSize(8895, 6675) << int(Widget)
                                                     << AtMinimum;
        QTest::newRow("below minimum springs back") << QSize() << QSize(4000, 3000) << int(WindowSystem) << AtMinimum;
        QTest::newRow("large, then below minimum springs back")
            << QSize(12000, 9000) << QSize(4000, 3000) << int(WindowSystem) << AtMinimum;
        QTest::newRow("one pixel short each way") << QSize() << QSize(8880, 6660) << int(WindowSystem) << AtMinimum;
        QTest::newRow("too narrow springs back") << QSize() << QSize(5000, 9000) << int(WindowSystem) << NarrowTall;
        QTest::newRow("large, then too low springs back")
            << QSize(12000, 9000) << QSize(12000, 3000) << int(WindowSystem) << WideLow;
    }

    void sizes()
    {
        QFETCH(QSize, before);
        QFETCH(QSize, outer);
        QFETCH(int, via);
        QFETCH(Expected, expected);
        if (before.isValid()) {
            sizeTo(before.width(), before.height(), Widget);
            QCOMPARE(outerTwips(*w), before);
        }
        sizeTo(outer.width(), outer.height(), Via(via));
        expectLayout(expected);
    }

    void maximising()
    {
        w->showMaximized();
        QVERIFY(waitFor([&] { return w->isMaximized() && w->width() > windowPixels(*w, 8895, 6675).width(); }));
        QCoreApplication::processEvents();
        const QSize outer = outerTwips(*w);
        // The data area's right edge lies at the outer width less 240.
        QCOMPARE(w->ui().Frame4->x() + w->ui().Frame4->width(), Tw(outer.width() - 240));
        QCOMPARE(w->ui().Frame4->height(), Tw(outer.height() - 980));
        // The receive box takes 3540/5655 of the data area's height, the send box the rest
        // less 300 and 60; the check boxes stay 2055 from the right edge and move down with
        // their title rows, and the send panel and automatic-send controls follow its row.
        const float f4w = float(outer.width() - 2520);
        const float f4h = float(outer.height() - 980);
        const float recvH = float(double(f4h) * 3540 / 5655);
        const float sendTop = float(360.0 + recvH + 300);
        const float labelSTop = float(double(sendTop) - 255);
        QCOMPARE(w->ui().TxtRecv->geometry(), TwRect(0, 360, f4w, recvH));
        QCOMPARE(w->ui().TxtSend->geometry(), TwRect(0, sendTop, f4w, float(double(f4h) - sendTop - 60)));
        QCOMPARE(w->ui().LabelS->geometry(), TwRect(0, labelSTop, f4w, 255));
        QCOMPARE(w->ui().CheckRecv->geometry().topLeft(), TwRect(f4w - 2055, 160, 0, 0).topLeft());
        QCOMPARE(w->ui().CheckSend->geometry().topLeft(), TwRect(f4w - 2055, labelSTop + 40, 0, 0).topLeft());
        QCOMPARE(w->ui().FrameSend->y(), Tw(labelSTop));
        QCOMPARE(w->ui().CheckInterval->y(), Tw(labelSTop));
        QCOMPARE(w->ui().TxtInterval->y(), Tw(labelSTop - 10));

        w->showNormal();
        QVERIFY(waitFor([&] { return !w->isMaximized() && outerTwips(*w) == QSize(8895, 6675); }));
        QCoreApplication::processEvents();
        expectLayout(AtMinimum);
    }

    void minimiseAndRestoreKeepLayout_data()
    {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<Expected>("expected");
        QTest::newRow("at minimum") << QSize(8895, 6675) << AtMinimum;
        QTest::newRow("large") << QSize(12000, 9000) << AtLarge;
    }

    void minimiseAndRestoreKeepLayout()
    {
        QFETCH(QSize, outer);
        QFETCH(Expected, expected);
        sizeTo(outer.width(), outer.height(), Widget);
        const QList<QRect> before = laidOut(*w);
        const QSize size = w->size();

        w->showMinimized();
        QVERIFY(waitFor([&] { return w->isMinimized(); }));
        // A pass while minimised (as a size report on minimising runs one) sets no size and
        // leaves the layout as it was.
        w->Form_Resize();
        QCOMPARE(w->size(), size);
        QCOMPARE(laidOut(*w), before);

        w->showNormal();
        QVERIFY(waitFor([&] { return !w->isMinimized(); }));
        QCoreApplication::processEvents();
        QCOMPARE(laidOut(*w), before);
        expectLayout(expected);
    }
};

QTEST_MAIN(tst_Resize)
#include "tst_resize.moc"
