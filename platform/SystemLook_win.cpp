#include "platform/SystemLook.h"

#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The system's controls. The theme gives frame captions a colour of its own; the design
// colours them itself (the decorative caption is #8080FF), so a caption takes its frame's
// text colour, as the Fusion style has it, greyed while the frame is disabled.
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
