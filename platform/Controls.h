#pragma once
// Small helpers shared by the windows that build their controls at design places.
#include "platform/Twips.h"

#include <QFont>
#include <QString>
#include <QWidget>

// The design font, "MS Sans Serif" (the platform substitutes its sans-serif face). Weight,
// underline and slant are set explicitly, so a decorated parent's font does not pass to
// the controls inside it.
inline QFont designFont(double pointSize = 8.25)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pointSize);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(false);
    f.setUnderline(false);
    f.setItalic(false);
    return f;
}

// Names a control for code, tests and assistive tools alike: the object name and the
// accessible description carry the same name.
template <class W>
W *named(W *w, const char *name)
{
    const QString n = QString::fromLatin1(name);
    w->setObjectName(n);
    w->setAccessibleDescription(n);
    return w;
}

// Places a control at its design place, in twips relative to its container.
inline void place(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(TwRect(left, top, width, height));
}

// Moves the focus from `from`, a part of the composite control `group`, to the next (or,
// backwards, the previous) control outside it that takes the Tab key, as Tab and Shift+Tab
// do: a composite control is one stop in the Tab order.
inline void tabOutOf(QWidget *group, QWidget *from, bool forward)
{
    for (QWidget *w = from;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        const bool takesTab = (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible()
            && w->isEnabled() && w->window() == from->window();
        if (takesTab && w != group && !group->isAncestorOf(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

