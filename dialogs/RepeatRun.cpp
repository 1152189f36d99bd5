/*
 * Turns the typed interval and count into range-checked numbers, counts off the sends of a run,
 * scales its progress for an integer bar and computes the dialog's position.
 */
#include "dialogs/RepeatRun.h"

#include "codec/WholeNumber.h"
#include "dialogs/ProgressText.h"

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
    // The label needs the old Value, so it comes before the update: on the first of 5 sends it
    // gets 1 and 5, then Value becomes 5 - 4 = 1.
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
    // Max 200000 with Value 50000 gives step 25000 of 100000.
    return {BarSteps, int(v / double(max) * BarSteps)};
}

QPoint placeAgainstRightEdge(const QRect &ownerFrame, int dialogFrameWidth)
{
    return QPoint(ownerFrame.left() + ownerFrame.width() - dialogFrameWidth, ownerFrame.top());
}

} // namespace RepeatRun
