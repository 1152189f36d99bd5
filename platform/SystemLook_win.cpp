#include "platform/SystemLook.h"

#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The system's controls, with two things of the design's kept:
// - The theme gives frame captions a colour of its own; the design colours them itself
//   (the decorative caption is #8080FF), so a caption takes its frame's text colour, as the
//   Fusion style has it, greyed while the frame is disabled.
// - The design's buttons are short (16 pixels high at 96 dpi), shorter than the theme's
//   margins leave room for: a caption may use the whole height inside the button's border,
//   as the system's own buttons draw theirs, rather than being cut to the theme's content
//   area.
class SystemStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_GroupBox_TextLabelColor && option)
            return int(option->palette.color(QPalette::Text).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        QRect r = QProxyStyle::subElementRect(element, option, widget);
        if (element == SE_PushButtonContents && option) {
            const int border = pixelMetric(PM_DefaultFrameWidth, option, widget);
            r.setTop(option->rect.top() + border);
            r.setBottom(option->rect.bottom() - border);
        }
        return r;
    }

    // A button as the base style draws it, its caption in the area above (the base style
    // asks itself for that area, not this proxy).
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element != CE_PushButton || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        drawControl(CE_PushButtonBevel, button, painter, widget);
        QStyleOptionButton label = *button;
        label.rect = subElementRect(SE_PushButtonContents, button, widget);
        drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(SE_PushButtonFocusRect, button, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

} // namespace

QStyle *newSystemStyle()
{
    QStyle *base = QStyleFactory::create(QStringLiteral("windowsvista"));
    if (!base)
        base = QStyleFactory::create(QStringLiteral("Windows"));
    return new SystemStyle(base);
}

// The faces Windows draws "MS Sans Serif" dialogs with, in its order: Microsoft Sans Serif,
// then Tahoma; without either, the system's own dialog font. Chinese text comes from the
// system's fallback for CJK text, as with any face.
QString designFontFamily()
{
    static const QString family = chooseDesignFamily(
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")},
        [](const QString &f) { return QFontDatabase::hasFamily(f) && QFontDatabase::isSmoothlyScalable(f); },
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return family;
}
