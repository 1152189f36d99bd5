#pragma once
// Design measures are in twips: 15 twips are one logical pixel (high-DPI scaling is Qt's).
#include <QRect>
#include <QtMath>

inline constexpr double TwipsPerPixel = 15.0;

inline int Tw(double twips) { return qRound(twips / TwipsPerPixel); }
inline double ToTwips(int pixels) { return pixels * TwipsPerPixel; }
inline QRect TwRect(double left, double top, double width, double height)
{
    return QRect(Tw(left), Tw(top), Tw(width), Tw(height));
}
