#include "platform/PressAction.h"

#include "codec/AppError.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QObject>

namespace {

// Kept as a child of the control, so it goes with it.
class PressHolder : public QObject {
public:
    PressHolder(QWidget *control, QAccessible::Role r, std::function<void()> p)
        : QObject(control), role(r), press(std::move(p))
    {
        setObjectName(QStringLiteral("PressAction"));
    }
    QAccessible::Role role;
    std::function<void()> press;
};

class PressableWidget : public QAccessibleWidget {
public:
    explicit PressableWidget(QWidget *w, const PressHolder *h) : QAccessibleWidget(w, h->role), m_holder(h) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto *l = qobject_cast<const QLabel *>(widget()))
                return l->text();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled()) {
            // Assistive tools call in from the event loop: nothing may escape from here.
            resumeNext([&] { m_holder->press(); });
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    const PressHolder *m_holder;
};

QAccessibleInterface *pressableFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    const auto *h = w->findChild<PressHolder *>(QStringLiteral("PressAction"), Qt::FindDirectChildrenOnly);
    return h ? new PressableWidget(w, h) : nullptr;
}

} // namespace

void setPressAction(QWidget *control, QAccessible::Role role, std::function<void()> press)
{
    static const bool installed = [] {
        QAccessible::installFactory(pressableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    new PressHolder(control, role, std::move(press));
    // An interface made before (a name or description set on the control makes one) is
    // dropped, so the next query comes to the factory.
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(control)) {
        if (!old->actionInterface() || !old->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
}
