/*
 * Paints a check box with a wrapping caption: the style draws the control without text, then the
 * caption is laid out in the style's contents rectangle.
 */
#include "platform/WrapCheckBox.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextOption>

void WrapCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Otherwise the style would draw the caption too, beneath the wrapped one.
    opt.text.clear();
    p.drawControl(QStyle::CE_CheckBox, opt);

    const QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
    // A word too wide for the rectangle breaks within itself.
    to.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRectF(textRect), caption, to);
    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = textRect;
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}
