// The arithmetic of the main window's layout pass.
#include "app/Layout.h"

#include <QtTest>

#include <cmath>

namespace {
// The expected figures are to two decimals.
bool near(float actual, double expected) { return std::fabs(double(actual) - expected) <= 0.005; }

#define CHECK_NEAR(actual, expected)                                                           \
    QVERIFY2(near((actual), (expected)),                                                        \
             qPrintable(QStringLiteral(#actual " = %1, expected %2").arg(double(actual), 0, 'f', 4).arg(expected)))
}

class tst_Layout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pass_data();
    void pass();
    void valuesAreSinglePrecision();
    void minimisedKeepsLayout();
    void negativeSizeNotApplied();
};

void tst_Layout::pass_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("outerW");
    QTest::addColumn<float>("outerH");
    QTest::addColumn<double>("f4w");
    QTest::addColumn<double>("f4h");
    QTest::addColumn<double>("recvH");
    QTest::addColumn<double>("sendTop");
    QTest::addColumn<double>("sendH");

    // At the minimum size, and every smaller size clamped to it in that direction.
    const double minRow[] = {6375, 5695, 3565.04, 4225.04, 1409.96};
    auto addMinRow = [&](const char *name, float w, float h) {
        QTest::newRow(name) << w << h << 8895.f << 6675.f << minRow[0] << minRow[1] << minRow[2] << minRow[3] << minRow[4];
    };
    addMinRow("minimum", 8895, 6675);
    addMinRow("smaller both ways", 4000, 3000);
    addMinRow("one twip short each way", 8894, 6674);
    addMinRow("zero size", 0, 0);
    QTest::newRow("large") << 12000.f << 9000.f << 12000.f << 9000.f << 9480. << 8020. << 5020.48 << 5680.48 << 2279.52;
    // Too narrow only: the width springs back, the height is kept.
    QTest::newRow("narrow and tall") << 5000.f << 9000.f << 8895.f << 9000.f << 6375. << 8020. << 5020.48 << 5680.48 << 2279.52;
    // Too low only.
    QTest::newRow("wide and low") << 12000.f << 100.f << 12000.f << 6675.f << 9480. << 5695. << 3565.04 << 4225.04 << 1409.96;
}

void tst_Layout::pass()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, outerW);
    QFETCH(float, outerH);
    QFETCH(double, f4w);
    QFETCH(double, f4h);
    QFETCH(double, recvH);
    QFETCH(double, sendTop);
    QFETCH(double, sendH);

    const Layout::Result r = Layout::compute(width, height);
    QCOMPARE(r.OuterWidth, outerW);
    QCOMPARE(r.OuterHeight, outerH);

    // Every size is applied (none is negative once the minimum holds).
    for (const auto *f : {&r.Frame4Width, &r.Frame4Height, &r.TxtRecvWidth, &r.TxtRecvHeight, &r.TxtSendWidth,
                          &r.TxtSendHeight, &r.LabelRWidth, &r.LabelSWidth})
        QVERIFY(f->has_value());

    CHECK_NEAR(*r.Frame4Width, f4w);
    CHECK_NEAR(*r.Frame4Height, f4h);
    CHECK_NEAR(*r.TxtRecvWidth, f4w);
    CHECK_NEAR(*r.TxtRecvHeight, recvH);
    CHECK_NEAR(r.TxtSendTop, sendTop);
    CHECK_NEAR(*r.TxtSendWidth, f4w);
    CHECK_NEAR(*r.TxtSendHeight, sendH);
    CHECK_NEAR(*r.LabelRWidth, f4w);
    CHECK_NEAR(*r.LabelSWidth, f4w);
    CHECK_NEAR(r.LabelSTop, sendTop - 255);
    CHECK_NEAR(r.FrameSendTop, sendTop - 255);
    CHECK_NEAR(r.CheckIntervalTop, sendTop - 255);
    CHECK_NEAR(r.TxtIntervalTop, sendTop - 265);
    CHECK_NEAR(r.CheckRecvLeft, f4w - 2055);
    CHECK_NEAR(r.CheckRecvTop, 160);
    CHECK_NEAR(r.CheckSendLeft, f4w - 2055);
    CHECK_NEAR(r.CheckSendTop, sendTop - 215);
}

void tst_Layout::valuesAreSinglePrecision()
{
    // Each value is rounded to single precision when it is assigned, and the next step
    // works from that rounded value.
    const Layout::Result r = Layout::compute(8895, 6675);
    QCOMPARE(*r.TxtRecvHeight, float(5695.0 * 3540.0 / 5655.0));
    QCOMPARE(r.TxtSendTop, float(360.0 + double(*r.TxtRecvHeight) + 300.0));
    QCOMPARE(*r.TxtSendHeight, float(5695.0 - double(r.TxtSendTop) - 60.0));
    QCOMPARE(r.TxtIntervalTop, float(double(r.TxtSendTop) - 255.0 - 10.0));
    QCOMPARE(r.CheckSendTop, float(double(r.TxtSendTop) - 255.0 + 40.0));
}

void tst_Layout::minimisedKeepsLayout()
{
    // While minimised the size cannot be set: the sizes that come out negative are not
    // applied, and the rest of the pass, working from the kept sizes, changes nothing.
    const Layout::Sizes design;
    const Layout::Result normal = Layout::compute(12000, 9000, true, design);
    const Layout::Sizes shown = Layout::applied(normal, design);

    const Layout::Result mini = Layout::compute(2400, 450, false, shown);
    QCOMPARE(mini.OuterWidth, 2400.f);
    QCOMPARE(mini.OuterHeight, 450.f);
    QVERIFY(!mini.Frame4Width.has_value());
    QVERIFY(!mini.Frame4Height.has_value());

    const Layout::Sizes after = Layout::applied(mini, shown);
    QCOMPARE(after.Frame4Width, shown.Frame4Width);
    QCOMPARE(after.Frame4Height, shown.Frame4Height);
    QCOMPARE(after.TxtRecvWidth, shown.TxtRecvWidth);
    QCOMPARE(after.TxtRecvHeight, shown.TxtRecvHeight);
    QCOMPARE(after.TxtSendWidth, shown.TxtSendWidth);
    QCOMPARE(after.TxtSendHeight, shown.TxtSendHeight);
    QCOMPARE(after.LabelRWidth, shown.LabelRWidth);
    QCOMPARE(after.LabelSWidth, shown.LabelSWidth);
    QCOMPARE(mini.TxtSendTop, normal.TxtSendTop);
    QCOMPARE(mini.LabelSTop, normal.LabelSTop);
    QCOMPARE(mini.TxtIntervalTop, normal.TxtIntervalTop);
    QCOMPARE(mini.CheckRecvLeft, normal.CheckRecvLeft);
    QCOMPARE(mini.CheckSendLeft, normal.CheckSendLeft);
    QCOMPARE(mini.CheckSendTop, normal.CheckSendTop);

    // Restoring lays out as before.
    const Layout::Result restored = Layout::compute(12000, 9000, true, after);
    QCOMPARE(restored.TxtSendTop, normal.TxtSendTop);
    QCOMPARE(*restored.TxtSendHeight, *normal.TxtSendHeight);
}

void tst_Layout::negativeSizeNotApplied()
{
    // Without the minimum, a data area height of 100 leaves no room for the send box:
    // its height (100 - 722.6 - 60) is not applied, while the positions still are.
    const Layout::Result r = Layout::compute(10000, 1080, false);
    QVERIFY(r.Frame4Height.has_value());
    CHECK_NEAR(*r.Frame4Height, 100);
    CHECK_NEAR(*r.TxtRecvHeight, 100.0 * 3540 / 5655);
    QVERIFY(!r.TxtSendHeight.has_value());
    CHECK_NEAR(r.TxtSendTop, 360 + 100.0 * 3540 / 5655 + 300);
    QVERIFY(r.TxtSendWidth.has_value());
    CHECK_NEAR(*r.TxtSendWidth, 10000 - 2520);
}

QTEST_GUILESS_MAIN(tst_Layout)
#include "tst_layout.moc"
