#pragma once
// Shared test helpers of the window tests: a recorder that takes the place of message boxes,
// and walks over the controls; with the bounded waits of CoreSupport.h.
#include "support/CoreSupport.h"

#include "platform/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

// While alive, every message box is recorded instead of shown.
class MsgRecorder {
public:
    MsgRecorder()
    {
        setMsgBoxHook([this](const QString &t) { messages << t; });
    }
    ~MsgRecorder() { setMsgBoxHook({}); }
    MsgRecorder(const MsgRecorder &) = delete;
    MsgRecorder &operator=(const MsgRecorder &) = delete;

    QStringList messages;
    void clear() { messages.clear(); }
    QString last() const { return messages.isEmpty() ? QString() : messages.last(); }
};

// The caption or text a control shows: a button's or frame's caption, a label's text, a
// text box's or combo box's text; empty for anything else.
inline QString captionOf(QWidget *c)
{
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(c))
        return g->title();
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(c))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(c))
        return p->toPlainText();
    if (auto *cb = qobject_cast<QComboBox *>(c))
        return cb->currentText();
    return QString();
}

// Presses Tab (forward) or Shift+Tab `count` times, each where the focus then is, as the
// user does, and returns the controls that held the focus, starting with the one that has
// it now. A part of a composite control counts as the nearest ancestor named in `names`.
inline QStringList tabWalk(const QStringList &names, qsizetype count, bool forward = true)
{
    auto current = [&]() -> QString {
        for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget()) {
            if (names.contains(f->objectName()))
                return f->objectName();
        }
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    QStringList walked{current()};
    for (qsizetype i = 0; i < count && QApplication::focusWidget(); ++i) {
        if (forward)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        walked << current();
    }
    return walked;
}

// A cycle of Tab stops walked once round: forwards it comes back to the first, and
// backwards it meets the stops in reverse order.
inline QStringList tabCycleOf(const QStringList &stops, bool forward)
{
    QStringList cycle = stops;
    if (!forward)
        std::reverse(cycle.begin() + 1, cycle.end());
    return cycle << stops.first();
}

// Opens the context menu of `w` as the menu key does and clicks its entry whose object
// name is `action` ("select-all", "edit-paste", ...). Returns whether the entry was there
// and enabled.
inline bool clickContextMenuEntry(QWidget *w, const QString &action)
{
    QContextMenuEvent open(QContextMenuEvent::Keyboard, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &open);
    QMenu *menu = nullptr;
    if (!waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }))
        return false;
    QAction *entry = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == action)
            entry = a;
    }
    if (!entry || !entry->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return waitFor([&] { return !QApplication::activePopupWidget(); });
}
