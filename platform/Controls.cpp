// The control builders: each control named, given its design look, and placed.
#include "platform/Controls.h"

#include "platform/DesignLook.h"
#include "platform/Lamps.h"
#include "platform/LongLineEdit.h"
#include "platform/LongLineWrap.h"
#include "platform/SystemLook.h"
#include "platform/WrapCheckBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Keeps a port box's list for picking: Enter in its text field and the mouse wheel over it
// do not choose an entry (Qt would report both as a pick from the list).
class PickFromListOnly : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on both the combo box and its text field. Returning true ends the event here,
    // before the watched widget sees it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && qobject_cast<QComboBox *>(watched))
            return true;
        // Only the two Enter keys are held back; the arrow keys and ordinary typing still reach
        // the box.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Makes a group of option buttons one Tab stop on its selected button, from either side.
class SelectedOptionTabStop : public QObject {
public:
    using QObject::QObject;

protected:
    // Keeps no state of its own: the group is found through the parent of the button that got the
    // event. So one filter serves a whole group, provided its buttons are direct children of the
    // same widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *option = qobject_cast<QRadioButton *>(watched);
        if (option && event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // Shift is let through because Shift+Tab usually arrives as Key_Backtab with Shift
            // held. With Ctrl, Alt or another modifier the key is not handled here.
            const bool plain = !(k->modifiers() & ~Qt::ShiftModifier);
            if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
                // Tab and Shift+Tab go on to the next control outside the group.
                tabOutOf(option->parentWidget(), option,
                         k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                // The focus has been moved already; passing the key on would let Qt move it a
                // second time.
                return true;
            }
        }
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            // Only focus arriving by Tab or Shift+Tab is redirected. A click or an arrow key must
            // be able to land on an unselected option.
            if (option && !option->isChecked() && (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)) {
                for (auto *sibling : option->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
                    if (sibling->isChecked() && sibling->isEnabled()) {
                        // The selected button gets a FocusIn with the same reason, but since it is
                        // checked the test above fails and the redirection ends there. If no
                        // enabled button is selected, the focus stays on the option Tab reached.
                        sibling->setFocus(why);
                        break;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Draws a port box's list button narrower, so that the text field of the narrow box holds
// a five-digit port.
class NarrowListButtonStyle : public QProxyStyle {
public:
    NarrowListButtonStyle() : QProxyStyle(newSystemStyle()) {}

    // Moves the edge shared by the list button and the text field: what the button loses on its
    // left the field gains on its right. Both cases must use the same cut, or the two would
    // overlap or leave a gap.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override
    {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
        if (cc != CC_ComboBox || (sc != SC_ComboBoxArrow && sc != SC_ComboBoxEditField))
            return r;
        constexpr int ButtonWidth = 14;
        // The button's standard width is needed even when the text field is asked for, since the
        // cut is worked out from it.
        const QRect button = QProxyStyle::subControlRect(cc, opt, SC_ComboBoxArrow, w);
        // A standard button 20 pixels wide gives a cut of 6, one of 10 gives 0: the button is
        // narrowed but never widened.
        const int cut = qMax(0, button.width() - ButtonWidth);
        if (sc == SC_ComboBoxArrow)
            r.setLeft(r.left() + cut);
        else
            r.setRight(r.right() + cut);
        return r;
    }
};

} // namespace

// An invalid text colour means the default one, and an invalid background leaves the widget's
// background as it was. The font is replaced as well, so a caller that wants a variant of it must
// set that afterwards.
void applyLook(QWidget *w, const QColor &back, const QColor &text)
{
    w->setFont(designFont());
    QPalette pal = w->palette();
    // Fallback colours come from the default palette, not from w, whose own palette may carry
    // colours inherited from its parent.
    const QPalette base = QPalette();
    setEnabledColour(pal, QPalette::WindowText, text.isValid() ? text : base.color(QPalette::WindowText));
    setEnabledColour(pal, QPalette::Text, text.isValid() ? text : base.color(QPalette::Text));
    setEnabledColour(pal, QPalette::ButtonText, base.color(QPalette::ButtonText));
    if (back.isValid()) {
        // Buttons (check boxes, option buttons) fill with their own background role.
        pal.setColor(QPalette::Window, back);
        pal.setColor(w->backgroundRole(), back);
        // Without this a plain child widget does not paint its Window colour, and the parent would
        // show through.
        w->setAutoFillBackground(true);
    }
    // The changes so far were made on a copy; they take effect only here.
    w->setPalette(pal);
}

QGroupBox *decorativeFrame(QWidget *parent, const char *name, const QColor &back, const QColor &text)
{
    auto *g = named(new QGroupBox(QStringLiteral("|iiiii|"), parent), name);
    applyLook(g, back, text);
    // This has to follow applyLook, which would put the plain design font back.
    QFont f = designFont();
    f.setBold(true);
    f.setUnderline(true);
    g->setFont(f);
    return g;
}

QFrame *plainFrame(QWidget *parent, const char *name, const QColor &back, bool bordered)
{
    auto *f = named(new QFrame(parent), name);
    applyLook(f, back);
    f->setFrameStyle(bordered ? (QFrame::Box | QFrame::Sunken) : QFrame::NoFrame);
    return f;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    applyLook(b);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QColor &back,
                    const QColor &text)
{
    auto *c = named(new WrapCheckBox(caption, parent), name);
    applyLook(c, back, text);
    return c;
}

QComboBox *portCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    auto *c = named(new QComboBox(parent), name);
    applyLook(c);
    // Comes before the steps below that need the text field: lineEdit() is null while the box is
    // not editable.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays as typed: no completion from the list.
    c->setCompleter(nullptr);
    // The box is the filter's parent, so the filter is deleted along with it.
    auto *filter = new PickFromListOnly(c);
    c->installEventFilter(filter);
    c->lineEdit()->installEventFilter(filter);
    c->addItems(items);
    // Adding items to an empty box makes the first one current and puts it in the field. Clearing
    // the index first leaves the given text standing without any entry counted as chosen.
    c->setCurrentIndex(-1);
    c->setEditText(text);
    // The box is narrow by design; a narrower list button and a text field without inner
    // margins let a five-digit port show whole.
    auto *narrow = new NarrowListButtonStyle;
    // setStyle() does not take ownership of a style, so the box is made its parent to have it
    // deleted in time.
    narrow->setParent(c);
    c->setStyle(narrow);
    c->lineEdit()->setTextMargins(-2, 0, -2, 0);
    return c;
}

namespace {

// A data box's look and behaviour, whichever box holds the text.
QPlainTextEdit *setUpDataBox(QPlainTextEdit *t, const QString &label)
{
    applyLook(t);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setTabChangesFocus(true); // Tab moves on, as in every other box of the window
    t->setAccessibleName(label.trimmed());
    return t;
}

} // namespace

QPlainTextEdit *dataBox(QWidget *parent, const char *name, const QString &label)
{
    auto *t = setUpDataBox(named(new QPlainTextEdit(parent), name), label);
    LongLineWrap::install(t);
    return t;
}

QPlainTextEdit *longLineBox(QWidget *parent, const char *name, const QString &label)
{
    return setUpDataBox(named(new LongLineEdit(parent), name), label);
}

QLabel *titleLabel(QWidget *parent, const char *name, const QString &caption, const QColor &back,
                   const QColor &text)
{
    auto *l = named(new QLabel(caption, parent), name);
    applyLook(l, back, text);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    // Otherwise QLabel guesses the format, and a caption that looks like markup would be shown as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel *fieldLabel(QWidget *parent, const char *name, const QString &caption, const QColor &back)
{
    auto *l = named(new QLabel(caption, parent), name);
    applyLook(l, back);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The owner deletes the action, but creating it puts it in no menu; the caller has to add it.
QAction *menuAction(QWidget *owner, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(QString());
    return a;
}

void makeOneTabStop(std::initializer_list<QRadioButton *> options, QObject *owner)
{
    // The filter is shared by all the options and must live as long as they do, so the owner
    // should not go before them.
    auto *tabStop = new SelectedOptionTabStop(owner);
    for (QRadioButton *o : options)
        o->installEventFilter(tabStop);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &place, Qt::Alignment align)
{
    auto *l = new QLabel(caption, parent);
    named(l, name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align);
    l->setGeometry(place);
    return l;
}

// Unlike the overload without a place, this sets no font or colours: the button inherits its
// parent's, such as the font makeFixedDialog gives a dialog.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    auto *b = new QPushButton(caption, parent);
    named(b, name);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(place);
    return b;
}

// The label must exist already: its text becomes the field's accessible name, and as its buddy the
// field gets the focus from the label's shortcut, if it has one.
QLineEdit *textBox(QWidget *parent, const char *name, const QRect &place, QLabel *label, Qt::Alignment align)
{
    auto *e = new QLineEdit(parent);
    named(e, name);
    e->setGeometry(place);
    e->setAlignment(align);
    e->setAccessibleName(label->text());
    label->setBuddy(e);
    return e;
}

QProgressBar *progressBar(QWidget *parent, const QRect &place)
{
    auto *p = new QProgressBar(parent);
    named(p, "ProgressBar1");
    // No text is drawn on the bar, so this name is what tells a screen reader its purpose.
    p->setAccessibleName(QStringLiteral("发送进度"));
    p->setGeometry(place);
    p->setTextVisible(false);
    return p;
}

void makeFixedDialog(QWidget *dialog, const char *name, const QString &caption, const QSize &client)
{
    named(dialog, name);
    dialog->setWindowTitle(caption);
    dialog->setWindowIcon(appIcon());
    // Replaces all the window's flags. CustomizeWindowHint turns off the default title bar hints,
    // so only the buttons listed here are asked for. Call this before showing the dialog, because
    // changing the flags hides a visible window.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFont(designFont());
    // The size is that of the client area, without the window frame, so places given to child
    // controls can be measured against it.
    dialog->setFixedSize(client);
}
