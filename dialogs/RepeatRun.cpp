#include "dialogs/RepeatRun.h"

#include "platform/Controls.h"
#include "platform/Lamps.h"
#include "codec/WholeNumber.h"
#include "dialogs/ProgressText.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QWidget>
#include <limits>

namespace RepeatRun {

std::optional<qint16> readInterval(const QString &text)
{
    const std::optional<qint64> v = parseWholeNumber(text);
    if (!v || *v < 0 || *v > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(*v);
}

std::optional<qint32> readCount(const QString &text)
{
    const std::optional<qint64> v = parseWholeNumber(text);
    if (!v || *v < 1 || *v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*v);
}

QString Progress::sendDone()
{
    RemainCount -= 1;
    const QString label = progressLabel(Value + 1.0f, Max);
    Value = Max - float(RemainCount);
    return label;
}

BarSetting mapToBar(float max, float value)
{
    if (!(max > 0.0f))
        return {1, 0};
    const double v = qBound(0.0, double(value), double(max));
    if (max <= float(BarSteps))
        return {int(max), int(v)};
    return {BarSteps, int(v / double(max) * BarSteps)};
}

void showOnBar(QProgressBar *bar, const Progress &p)
{
    const BarSetting s = mapToBar(p.Max, p.Value);
    bar->setRange(0, s.maximum);
    bar->setValue(s.value);
}

QPoint placeAgainstRightEdge(const QRect &ownerFrame, int dialogFrameWidth)
{
    return QPoint(ownerFrame.left() + ownerFrame.width() - dialogFrameWidth, ownerFrame.top());
}

} // namespace RepeatRun

namespace RepeatUi {

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &place, Qt::Alignment align)
{
    auto *l = new QLabel(caption, parent);
    named(l, name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align);
    l->setGeometry(place);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    auto *b = new QPushButton(caption, parent);
    named(b, name);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(place);
    return b;
}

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
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFont(designFont());
    dialog->setFixedSize(client);
}

} // namespace RepeatUi
