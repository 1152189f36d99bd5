#include "platform/Lamps.h"

#include "codec/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

// The lamp is drawn pixel by pixel, like a small 16-colour icon: a disc 15 pixels across
// in the upper left 15x15 of the 16x16 image, its rings decided by the distance of each
// pixel's centre from the disc's centre. At a device pixel ratio above 1 the same rings are
// decided for each device pixel, so the lamp stays sharp instead of being enlarged.
QImage lamp(QRgb fill, qreal dpr)
{
    const int n = qCeil(16 * dpr);
    QImage img(n, n, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const double c = 7.5;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The pixel's centre in the 16x16 picture's units.
            const double lx = (x + 0.5) / dpr, ly = (y + 0.5) / dpr;
            const double d = std::hypot(lx - c, ly - c);
            // The highlight: a small spot up and to the left of the centre.
            const double h = std::hypot(lx - 5.0, ly - 5.0);
            QRgb px;
            if (d > 7.5)
                continue;
            if (d > 6.5)
                px = qRgb(0x00, 0x00, 0x00);
            else if (d > 5.5)
                px = qRgb(0x80, 0x80, 0x80);
            else if (h <= 1.0)
                px = qRgb(0xFF, 0xFF, 0xFF);
            else
                px = fill;
            img.setPixel(x, y, px);
        }
    }
    return img;
}

void arrow(QPainter &p, double y, bool right, const QColor &color, double s)
{
    // A flat arrow 22 units long across the middle of the icon.
    const double l = 5 * s, r = 27 * s, shaft = 2.2 * s, head = 5.5 * s, headLen = 7 * s;
    QPainterPath path;
    if (right) {
        path.moveTo(l, y - shaft);
        path.lineTo(r - headLen, y - shaft);
        path.lineTo(r - headLen, y - head);
        path.lineTo(r, y);
        path.lineTo(r - headLen, y + head);
        path.lineTo(r - headLen, y + shaft);
        path.lineTo(l, y + shaft);
    } else {
        path.moveTo(r, y - shaft);
        path.lineTo(l + headLen, y - shaft);
        path.lineTo(l + headLen, y - head);
        path.lineTo(l, y);
        path.lineTo(l + headLen, y + head);
        path.lineTo(l + headLen, y + shaft);
        path.lineTo(r, y + shaft);
    }
    path.closeSubpath();
    p.setPen(QPen(color.darker(170), 0.8 * s));
    p.setBrush(color);
    p.drawPath(path);
}

// Two arrows, one each way, over a green lamp on a blue tile.
QPixmap iconPixmap(int size)
{
    const double s = size / 32.0;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient bg(0, 0, 0, size);
    bg.setColorAt(0, QColor(0x50, 0x70, 0xD0));
    bg.setColorAt(1, QColor(0x20, 0x30, 0x80));
    p.setPen(QPen(QColor(0x10, 0x18, 0x40), 1 * s));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(0.5 * s, 0.5 * s, 31 * s, 31 * s), 5 * s, 5 * s);

    arrow(p, 8.5 * s, true, QColor(0xFF, 0x90, 0x20), s);
    arrow(p, 16.5 * s, false, QColor(0x60, 0xE0, 0xFF), s);

    const QRectF lampRect(11 * s, 20.5 * s, 10 * s, 10 * s);
    QRadialGradient glow(lampRect.center() - QPointF(1.5 * s, 1.5 * s), 6 * s);
    glow.setColorAt(0, QColor(0xC0, 0xFF, 0xC0));
    glow.setColorAt(0.35, QColor(0x00, 0xFF, 0x00));
    glow.setColorAt(1, QColor(0x00, 0x80, 0x00));
    p.setPen(QPen(Qt::black, 1 * s));
    p.setBrush(glow);
    p.drawEllipse(lampRect);
    return pm;
}
}

QPixmap lampImage(int index, qreal devicePixelRatio)
{
    if (index != 1 && index != 2)
        throw AppError(AppErr::IndexOutOfBounds);
    const qreal dpr = qMax(qreal(1), devicePixelRatio);
    QPixmap pm = QPixmap::fromImage(lamp(index == 1 ? qRgb(0x00, 0x80, 0x00) : qRgb(0x00, 0xFF, 0x00), dpr));
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QIcon builtInAppIcon()
{
    // Drawn once for all the windows (the seven pixmaps take milliseconds), and let go with
    // the application.
    static QIcon *drawn = nullptr;
    if (!drawn) {
        drawn = new QIcon;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            drawn->addPixmap(iconPixmap(size));
        qAddPostRoutine([] {
            delete drawn;
            drawn = nullptr;
        });
    }
    return *drawn;
}

// Whether any icon theme folder holds an application icon named `name`: a file of that name
// in a size's "apps" folder of the current theme, its fallback or hicolor (where packages
// install application icons), or in a fallback folder. A few file look-ups, where asking
// the icon theme itself has Qt read the theme's whole index (hicolor's is 650 sections),
// milliseconds of the start.
bool themesHoldAppIcon(const QString &name)
{
    static const QString suffixes[] = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    const auto holds = [&](const QString &folder) {
        for (const QString &suffix : suffixes) {
            if (QFileInfo::exists(folder + QLatin1Char('/') + name + suffix))
                return true;
        }
        return false;
    };
    QStringList themes{QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")};
    themes.removeAll(QString());
    themes.removeDuplicates();
    for (const QString &base : QIcon::themeSearchPaths()) {
        for (const QString &theme : std::as_const(themes)) {
            const QDir dir(base + QLatin1Char('/') + theme);
            for (const QString &size : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (holds(dir.filePath(size) + QStringLiteral("/apps")))
                    return true;
            }
        }
    }
    for (const QString &folder : QIcon::fallbackSearchPaths()) {
        if (holds(folder))
            return true;
    }
    return false;
}

QIcon appIcon()
{
    // The installed icon (a scalable picture with pixmaps for the usual sizes), found
    // through the icon theme by the application id; the same picture drawn here where it
    // is not installed, as when the program runs from its build folder (drawn only then).
    const QString name = QStringLiteral(BRISKLANE_APP_ID);
    if (themesHoldAppIcon(name)) {
        const QIcon installed = QIcon::fromTheme(name);
        if (!installed.isNull() && !installed.availableSizes().isEmpty())
            return installed;
    }
    return builtInAppIcon();
}
