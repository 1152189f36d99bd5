// The look of each system: the style of the standard controls, which keeps the design's
// caption colours, and the face that stands for "MS Sans Serif".
#include "support/TestSupport.h"

#include "platform/Controls.h"
#include "platform/DesignLook.h"
#include "platform/SystemLook.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include <memory>

namespace {

bool onWindows() { return QDir::separator() == QLatin1Char('\\'); }

// The style's own name, under the proxy that may wrap it.
QString styleName(QStyle *style)
{
    if (auto *proxy = qobject_cast<QProxyStyle *>(style))
        return proxy->baseStyle()->name().toLower();
    return style->name().toLower();
}

} // namespace

class tst_SystemLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void style()
    {
        std::unique_ptr<QStyle> s(newSystemStyle());
        QVERIFY(s);
        QCOMPARE(styleName(s.get()), onWindows() ? QStringLiteral("windowsvista") : QStringLiteral("fusion"));
    }

    // A frame's caption takes the frame's text colour, as the design gives it (the
    // decorative caption's #8080FF), and is greyed while the frame is disabled.
    void captionColour_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }

    void captionColour()
    {
        QFETCH(bool, enabled);
        std::unique_ptr<QStyle> s(newSystemStyle());
        QGroupBox frame(QStringLiteral("|iiiii|"));
        frame.setStyle(s.get());
        QPalette pal = frame.palette();
        setEnabledColour(pal, QPalette::Text, QColor(0x80, 0x80, 0xFF));
        setEnabledColour(pal, QPalette::WindowText, QColor(0x80, 0x80, 0xFF));
        frame.setPalette(pal);
        frame.setEnabled(enabled);
        QStyleOptionGroupBox opt;
        opt.initFrom(&frame);
        const QColor shown = QColor::fromRgba(QRgb(s->styleHint(QStyle::SH_GroupBox_TextLabelColor, &opt, &frame)));
        QCOMPARE(shown, enabled ? QColor(0x80, 0x80, 0xFF) : designPalette().color(QPalette::Disabled, QPalette::Text));
        frame.setStyle(nullptr);
    }

    // The design's shortest buttons (清空接收区, 240 twips high) leave their caption's ink
    // room in the area the style draws the caption in, which cuts what lies outside it.
    void shortButtonCaption()
    {
        std::unique_ptr<QStyle> s(newSystemStyle());
        QWidget owner;
        QPushButton *b = button(&owner, "CmdClearR", QStringLiteral("清空接收区"));
        b->setStyle(s.get());
        place(b, 360, 180, 1335, 240);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect area = s->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QRect ink = QFontMetrics(b->font()).tightBoundingRect(b->text());
        QVERIFY2(area.height() >= ink.height(), qPrintable(QStringLiteral("%1 < %2").arg(area.height()).arg(ink.height())));
        QVERIFY(area.width() >= ink.width());
        b->setStyle(nullptr);
    }

    // The first candidate the system has as an outline face, else the fallback.
    void chooseFamily_data()
    {
        QTest::addColumn<QStringList>("scalable");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("both") << QStringList {"Microsoft Sans Serif", "Tahoma"} << "Microsoft Sans Serif";
        QTest::newRow("Tahoma only") << QStringList {"Tahoma"} << "Tahoma";
        QTest::newRow("neither") << QStringList {} << "Segoe UI";
        QTest::newRow("only a face not asked for") << QStringList {"MS Sans Serif"} << "Segoe UI";
    }

    void chooseFamily()
    {
        QFETCH(QStringList, scalable);
        QFETCH(QString, chosen);
        const QStringList candidates {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")};
        QCOMPARE(chooseDesignFamily(candidates, [&](const QString &f) { return scalable.contains(f); },
                                    QStringLiteral("Segoe UI")),
                 chosen);
    }

    // The design font: "MS Sans Serif" on Linux (fontconfig substitutes); on Windows an
    // outline face the system has, never that bitmap face, at the design's size.
    void designFontFace()
    {
        const QFont f = designFont();
        QCOMPARE(f.pointSizeF(), 8.25);
        QCOMPARE(f.family(), designFontFamily());
        if (!onWindows()) {
            QCOMPARE(f.family(), QStringLiteral("MS Sans Serif"));
            return;
        }
        QVERIFY(f.family() != QLatin1String("MS Sans Serif"));
        const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        QVERIFY2(f.family() == general || QFontDatabase::isSmoothlyScalable(f.family()), qPrintable(f.family()));
    }
};

QTEST_MAIN(tst_SystemLook)
#include "tst_systemlook.moc"
