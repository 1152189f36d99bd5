#pragma once
// The control builders shared by the windows that build their controls at design places:
// every control named for code, tests and assistive tools, buttons that are never default
// buttons, the design font and colours.
#include "platform/SystemLook.h"
#include "platform/Twips.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The design font, "MS Sans Serif" (the face each system draws it with: SystemLook.h).
// Weight, underline and slant are set explicitly, so a decorated parent's font does not
// pass to the controls inside it.
inline QFont designFont(double pointSize = 8.25)
{
    QFont f(designFontFamily());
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

// --- The main window's controls: the design font, colours given, placed by the caller ---

// Gives a control its design font and colours. Text colour defaults to the platform's, so
// colours set on a container do not leak into its children; the colours are those of the
// enabled control, and a disabled one draws its text greyed.
void applyLook(QWidget *w, const QColor &back = QColor(), const QColor &text = QColor());
// A frame with the decorative caption "|iiiii|" in bold, underlined `text` colour.
QGroupBox *decorativeFrame(QWidget *parent, const char *name, const QColor &back, const QColor &text);
QFrame *plainFrame(QWidget *parent, const char *name, const QColor &back, bool bordered);
QPushButton *button(QWidget *parent, const char *name, const QString &caption);
// A check box whose caption wraps within its width.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QColor &back,
                    const QColor &text = QColor());
// An editable port box: the list is for picking only, what is typed stays as typed, and a
// five-digit port shows whole in the narrow design width.
QComboBox *portCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text);
// A data area: always a vertical scroll bar, lines wrapped at the widget's width (long
// unbroken lines too), Tab moving on.
QPlainTextEdit *dataBox(QWidget *parent, const char *name, const QString &label);
// The same, holding a long line in pieces (LongLineEdit), so that an edit in it stays quick
// whatever its length.
QPlainTextEdit *longLineBox(QWidget *parent, const char *name, const QString &label);
QLabel *titleLabel(QWidget *parent, const char *name, const QString &caption, const QColor &back,
                   const QColor &text);
QLabel *fieldLabel(QWidget *parent, const char *name, const QString &caption, const QColor &back = QColor());
QAction *menuAction(QWidget *owner, const char *name, const QString &caption);
// Makes a group of option buttons one Tab stop on its selected button, from either side.
void makeOneTabStop(std::initializer_list<QRadioButton *> options, QObject *owner);

// --- The dialogs' controls: the dialog's font, placed at the given rectangle ---

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &place,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &place);
// A single-line text box named by `label`, which it is the buddy of.
QLineEdit *textBox(QWidget *parent, const char *name, const QRect &place, QLabel *label,
                   Qt::Alignment align = Qt::AlignLeft);
// The run's progress bar (no text of its own; the status label says how far the run is).
QProgressBar *progressBar(QWidget *parent, const QRect &place);
// Fixed-frame modal dialog owned by `owner`: title and close button, no minimise or
// maximise, the application icon, a fixed client size.
void makeFixedDialog(QWidget *dialog, const char *name, const QString &caption, const QSize &client);
