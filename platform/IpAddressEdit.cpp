#include "platform/IpAddressEdit.h"

#include "platform/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <utility>

namespace {
constexpr int FieldCount = 4;

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

// A whole dotted address, "127.0.0.2", each part 0..255; blanks around it are allowed.
bool isDottedAddress(const QString &text)
{
    static const QRegularExpression quad(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch m = quad.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= FieldCount; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return true;
}
}

IpAddressEdit::IpAddressEdit(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAccessibleName(QStringLiteral("IP地址"));

    auto *row = new QHBoxLayout(this);
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    row->setContentsMargins(fw, fw, fw, fw);
    row->setSpacing(0);

    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < FieldCount; ++i) {
        auto *f = new QLineEdit(this);
        m_fields[i] = f;
        f->setObjectName(QStringLiteral("Field%1").arg(i + 1));
        f->setAccessibleName(QStringLiteral("IP地址第%1段").arg(i + 1));
        f->setAccessibleDescription(f->objectName());
        f->setFrame(false);
        f->setMaxLength(3);
        f->setValidator(digits);
        f->setAlignment(Qt::AlignCenter);
        f->setAcceptDrops(false);
        f->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The control is one stop in the tab order; the other fields are reached by
        // typing, the arrow keys or a click.
        f->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        f->installEventFilter(this);
        connect(f, &QLineEdit::textEdited, this, [this, i] { fieldEdited(i); });
        connect(f, &QLineEdit::textChanged, this, &IpAddressEdit::noteChange);
        row->addWidget(f, 1);
        if (i + 1 < FieldCount) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(QStringLiteral("Dot%1").arg(i + 1));
            dot->setAlignment(Qt::AlignCenter);
            dot->setTextFormat(Qt::PlainText);
            dot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            row->addWidget(dot, 0);
        }
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_fields[0]);
    m_lastText = Text();
}

QString IpAddressEdit::Text() const
{
    QStringList parts;
    for (const QLineEdit *f : m_fields)
        parts << f->text();
    return parts.join(QLatin1Char('.'));
}

void IpAddressEdit::setText(const QString &dotted)
{
    static const QRegularExpression part(QStringLiteral("^[0-9]{1,3}$"));
    const QStringList parts = dotted.split(QLatin1Char('.'));
    m_updating = true;
    for (int i = 0; i < FieldCount; ++i) {
        const QString p = parts.value(i).trimmed();
        const bool ok = part.match(p).hasMatch() && p.toInt() <= 255;
        m_fields[i]->setText(ok ? QString::number(p.toInt()) : QString());
    }
    m_updating = false;
    if (std::exchange(m_whole, false)) {
        for (QLineEdit *f : m_fields)
            f->deselect();
    }
    m_run.clear();
    noteChange();
}

QSize IpAddressEdit::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int fieldW = fm.horizontalAdvance(QStringLiteral("000")) + 6;
    const int dotW = fm.horizontalAdvance(QLatin1Char('.')) + 2;
    const int h = qMax(m_fields[0]->sizeHint().height(), fm.height() + 2) + 2 * fw;
    return QSize(FieldCount * fieldW + (FieldCount - 1) * dotW + 2 * fw, h);
}

QSize IpAddressEdit::minimumSizeHint() const
{
    return sizeHint();
}

int IpAddressEdit::indexOf(QObject *field) const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (m_fields[i] == field)
            return i;
    }
    return -1;
}

// Moves the caret to another field, settling the value of the one left behind.
void IpAddressEdit::goTo(int index, bool selectAll)
{
    if (index < 0 || index >= FieldCount)
        return;
    m_current = index;
    m_digitRun = 0;
    QLineEdit *f = m_fields[index];
    f->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        f->selectAll();
    else
        f->deselect();
}

// A field always shows its value as it counts: no leading zeros, at most 255. After the
// third digit typed the caret moves on to the next field.
void IpAddressEdit::fieldEdited(int index)
{
    QLineEdit *f = m_fields[index];
    m_current = index;
    const QString typed = f->text();
    if (!typed.isEmpty()) {
        const QString shown = QString::number(qMin(typed.toInt(), 255));
        if (shown != typed) {
            const int caret = f->cursorPosition() - (typed.size() - shown.size());
            f->setText(shown);
            f->setCursorPosition(qBound(0, caret, int(shown.size())));
        }
    }
    // Three digits typed in a row count even when leading zeros were dropped ("001").
    const bool full = f->text().size() == 3 || m_digitRun >= 3;
    if (index + 1 < FieldCount && full && f->cursorPosition() == f->text().size()) {
        goTo(index + 1, true);
        m_advanced = true;
    }
}

// Only a whole dotted address is taken, and it fills all four fields.
void IpAddressEdit::paste(const QString &text)
{
    if (!isDottedAddress(text))
        return;
    setText(text.trimmed());
    m_run.clear();
    goTo(FieldCount - 1, false);
    m_fields[FieldCount - 1]->end(false);
}

void IpAddressEdit::noteChange()
{
    if (m_updating)
        return;
    const QString now = Text();
    if (now == m_lastText)
        return;
    m_lastText = now;
    Q_EMIT textChanged();
}

bool IpAddressEdit::eventFilter(QObject *watched, QEvent *event)
{
    const int i = indexOf(watched);
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_current = i;
        update();
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        QWidget *now = QApplication::focusWidget();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && !(now && isAncestorOf(now))) {
            leaveWhole(false);
            m_run.clear();
        }
        update();
        break;
    }
    case QEvent::MouseButtonPress:
        m_advanced = false;
        m_digitRun = 0;
        m_run.clear();
        // A right click keeps the whole address selected for its context menu.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
            leaveWhole(false);
        break;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection, under the same rule as the keys.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    case QEvent::ContextMenu:
        showContextMenu(i, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::KeyPress:
        if (fieldKey(i, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The keys of a field, the control's key grammar: Tab leaves the control; the keys over the
// whole address; select all and paste; digits and dots typed in a row; a dot, Backspace and
// the arrows crossing between fields; a digit past a full field. Returns whether the key was
// taken here; any other goes on to the field.
bool IpAddressEdit::fieldKey(int i, QKeyEvent *k)
{
    QLineEdit *f = m_fields[i];
    const bool advanced = std::exchange(m_advanced, false);
    m_current = i;
    // The control is one Tab stop, from whichever field has the caret.
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & ~Qt::ShiftModifier)) {
        leaveWhole(false);
        m_run.clear();
        tabOutOf(this, f, k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (m_whole && wholeKey(k))
        return true;
    if (k->matches(QKeySequence::SelectAll)) {
        selectWhole();
        return true;
    }
    if (k->matches(QKeySequence::Paste)) {
        paste(QGuiApplication::clipboard()->text());
        return true;
    }
    const bool plain = !(k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (!plain)
        return false;
    const bool digit = k->text().size() == 1 && k->text().at(0) >= QLatin1Char('0')
        && k->text().at(0) <= QLatin1Char('9');
    if (!m_redirecting) {
        if (digit || k->key() == Qt::Key_Period) {
            if (followRun(digit ? k->text().at(0) : QLatin1Char('.')))
                return true;
        } else if (!isModifierKey(k->key())) {
            m_run.clear();
        }
    }
    if (!digit || f->hasSelectedText())
        m_digitRun = 0;
    if (digit)
        ++m_digitRun;
    const bool atStart = f->cursorPosition() == 0 && !f->hasSelectedText();
    const bool atEnd = f->cursorPosition() == f->text().size() && !f->hasSelectedText();
    switch (k->key()) {
    case Qt::Key_Period:
        // A dot ends a field that has digits. Right after the caret moved on by itself
        // it is already where the dot would take it, and in an empty field there is
        // nothing to end: both times the dot is swallowed.
        if (!advanced && !f->text().isEmpty() && i + 1 < FieldCount)
            goTo(i + 1, true);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (atStart && i > 0) {
            goTo(i - 1, false);
            m_fields[i - 1]->end(false);
            return true;
        }
        break;
    case Qt::Key_Right:
        if (atEnd && i + 1 < FieldCount) {
            goTo(i + 1, false);
            m_fields[i + 1]->home(false);
            return true;
        }
        break;
    default:
        // A digit typed at the end of a full field starts the next one.
        if (atEnd && f->text().size() == 3 && i + 1 < FieldCount && digit) {
            goTo(i + 1, true);
            redirectKey(k, i + 1);
            return true;
        }
        break;
    }
    return false;
}

// Passes a key on to another field, where it is handled as typed there.
void IpAddressEdit::redirectKey(QKeyEvent *event, int index)
{
    const bool was = std::exchange(m_redirecting, true);
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QApplication::sendEvent(m_fields[index], &copy);
    m_redirecting = was;
}

// Every field selected; the caret stays in its field.
void IpAddressEdit::selectWhole()
{
    m_whole = true;
    m_run.clear();
    m_advanced = false;
    m_digitRun = 0;
    for (QLineEdit *f : m_fields)
        f->selectAll();
}

void IpAddressEdit::leaveWhole(bool keepCurrent)
{
    if (!m_whole)
        return;
    m_whole = false;
    for (int i = 0; i < FieldCount; ++i) {
        if (!(keepCurrent && i == m_current))
            m_fields[i]->deselect();
    }
}

// A key over the whole selection. Returns whether it was taken here; any other key ends
// the selection of the other fields and goes on to the field with the caret.
bool IpAddressEdit::wholeKey(QKeyEvent *k)
{
    if (isModifierKey(k->key()) || k->matches(QKeySequence::SelectAll))
        return true;
    if (k->matches(QKeySequence::Copy)) {
        copyWhole();
        return true;
    }
    if (k->matches(QKeySequence::Cut)) {
        copyWhole();
        clearAll();
        return true;
    }
    if (k->matches(QKeySequence::Paste)) {
        // An address replaces the whole; anything else leaves the selection as it is.
        paste(QGuiApplication::clipboard()->text());
        return true;
    }
    const bool plain = !(k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (plain && (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)) {
        clearAll();
        return true;
    }
    const QChar c = k->text().size() == 1 ? k->text().at(0) : QChar();
    if (plain && c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        // Typed over: the address starts again in the first field.
        clearAll();
        m_run = c;
        m_digitRun = 0;
        redirectKey(k, 0);
        return true;
    }
    if (plain && c == QLatin1Char('.')) {
        clearAll();
        return true;
    }
    if (plain && c.isPrint())
        return true; // not a character of an address: nothing changes
    leaveWhole(true);
    return false;
}

void IpAddressEdit::clearAll()
{
    m_whole = false;
    m_run.clear();
    setFields({});
    goTo(0, false);
}

void IpAddressEdit::copyWhole() const
{
    QGuiApplication::clipboard()->setText(Text());
}

// The fields' context menu acts on the whole address: select all selects every field and
// paste takes a whole address only; while the whole address is selected, cut, copy and
// delete take all of it, otherwise the selection in the field.
void IpAddressEdit::showContextMenu(int index, const QPoint &globalPos)
{
    QLineEdit *f = m_fields[index];
    if (m_whole) {
        // A right click moved the caret here and took the field's selection with it.
        for (QLineEdit *other : m_fields)
            other->selectAll();
    }
    const bool whole = m_whole;
    const bool selection = whole ? Text() != QLatin1String("...") : f->hasSelectedText();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto entry = [&](const char *name, const QString &text, QKeySequence::StandardKey key, bool enabled,
                           auto &&action) {
        QString caption = text;
        if (key != QKeySequence::UnknownKey)
            caption += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled && isEnabled());
        connect(a, &QAction::triggered, this, action);
    };
    entry("edit-cut", QStringLiteral("剪切(&T)"), QKeySequence::Cut, selection, [this, f, whole] {
        if (whole) {
            copyWhole();
            clearAll();
        } else {
            f->cut();
            fieldEdited(indexOf(f));
        }
    });
    entry("edit-copy", QStringLiteral("复制(&C)"), QKeySequence::Copy, selection, [this, f, whole] {
        if (whole)
            copyWhole();
        else
            f->copy();
    });
    entry("edit-paste", QStringLiteral("粘贴(&P)"), QKeySequence::Paste,
          isDottedAddress(QGuiApplication::clipboard()->text()),
          [this] { paste(QGuiApplication::clipboard()->text()); });
    entry("edit-delete", QStringLiteral("删除(&D)"), QKeySequence::UnknownKey, selection, [this, f, whole] {
        if (whole) {
            clearAll();
        } else {
            f->del();
            fieldEdited(indexOf(f));
        }
    });
    menu->addSeparator();
    entry("select-all", QStringLiteral("全选(&A)"), QKeySequence::SelectAll, Text() != QLatin1String("..."),
          [this] { selectWhole(); });
    menu->popup(globalPos);
}

// Follows a digit or dot typed. A run that spells a whole address, "127.0.0.1", fills the
// four fields from the first, wherever it was typed: otherwise the dots would be swallowed
// in the last field. The digits before the caret in the field where the run starts count
// as its beginning when they fit ("12" then "7.0.0.1"). Returns whether the key was taken
// here.
bool IpAddressEdit::followRun(QChar typed)
{
    if (m_run.isEmpty() && typed == QLatin1Char('.'))
        return false; // a dot that only moves on starts nothing
    if (m_run.isEmpty()) {
        const QLineEdit *f = m_fields[m_current];
        m_runSeed = f->text().left(f->hasSelectedText() ? f->selectionStart() : f->cursorPosition());
    }
    m_run += typed;
    static const QRegularExpression whole(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    QRegularExpressionMatch m = whole.match(m_runSeed + m_run);
    if (!m.hasMatch())
        m = whole.match(m_run);
    if (!m.hasMatch())
        return false;
    QStringList parts;
    for (int p = 1; p <= FieldCount; ++p)
        parts << QString::number(qMin(m.captured(p).toInt(), 255));
    setFields(parts);
    goTo(FieldCount - 1, false);
    m_fields[FieldCount - 1]->end(false);
    return true;
}

// Writes the fields as given (a missing part empties its field) with one change reported.
void IpAddressEdit::setFields(const QStringList &parts)
{
    m_updating = true;
    for (int i = 0; i < FieldCount; ++i)
        m_fields[i]->setText(parts.value(i));
    m_updating = false;
    noteChange();
}

void IpAddressEdit::forwardKey(QKeyEvent *event)
{
    if (m_forwarding) {
        // The field did not take the key; let it go on to our parent.
        event->ignore();
        return;
    }
    m_forwarding = true;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), ushort(event->count()));
    QApplication::sendEvent(m_fields[m_current], &copy);
    m_forwarding = false;
    event->setAccepted(copy.isAccepted());
}

void IpAddressEdit::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void IpAddressEdit::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void IpAddressEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

// The four fields sit inside one text-box frame, so the control looks like one entry.
void IpAddressEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    bool focused = false;
    for (const QLineEdit *f : m_fields)
        focused = focused || f->hasFocus();
    if (focused)
        opt.state |= QStyle::State_HasFocus;
    else
        opt.state &= ~QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
}
