#include "app/Layout.h"

namespace Layout {

namespace {
constexpr double RightAllowance = 240;   // window frame and margin right of the data area
constexpr double BottomAllowance = 980;  // caption, menu bar, status bar and frame
constexpr double RecvShareNum = 3540;    // the receive box takes 3540/5655 of the data area
constexpr double RecvShareDen = 5655;
constexpr double BoxGap = 300;           // between the receive box and the send box
constexpr double SendBottomMargin = 60;
constexpr double IntervalLift = 10;      // the interval box sits this much above its row
constexpr double CheckFromRight = 2055;  // hex check boxes, from the data area's right edge
constexpr double CheckDrop = 40;         // hex check boxes, below their title label's top

// A computed width or height: kept as the new size unless it is negative, in which case
// the control keeps (and later steps read) its previous size.
float assign(std::optional<float> &field, double value, float previous)
{
    const float v = float(value);
    if (v < 0) {
        field.reset();
        return previous;
    }
    field = v;
    return v;
}
}

Result compute(float outerWidth, float outerHeight, bool canSetSize, const Sizes &current)
{
    // The order matters: each value is rounded to single precision as it is assigned and
    // later values are computed from the rounded ones, as the controls would report them.
    Result r;

    // Spring back to the minimum size.
    float width = outerWidth;
    float height = outerHeight;
    if (canSetSize && width < MinOuterWidth)
        width = MinOuterWidth;
    if (canSetSize && height < MinOuterHeight)
        height = MinOuterHeight;
    r.OuterWidth = width;
    r.OuterHeight = height;

    // The data area fills the right-hand part; the receive box takes a fixed
    // share of its height (multiplied first, then divided).
    const float f4w = assign(r.Frame4Width, double(width) - Frame4Left - RightAllowance, current.Frame4Width);
    const float f4h = assign(r.Frame4Height, double(height) - Frame4Top - BottomAllowance, current.Frame4Height);
    const float recvW = assign(r.TxtRecvWidth, f4w, current.TxtRecvWidth);
    const float recvH = assign(r.TxtRecvHeight, double(f4h) * RecvShareNum / RecvShareDen, current.TxtRecvHeight);

    // The send box below it, down to the data area's bottom margin.
    r.TxtSendTop = float(double(TxtRecvTop) + recvH + BoxGap);
    const float sendW = assign(r.TxtSendWidth, f4w, current.TxtSendWidth);
    assign(r.TxtSendHeight, double(f4h) - r.TxtSendTop - SendBottomMargin, current.TxtSendHeight);

    // The title labels span their boxes; the send title row carries the
    // left-hand send panel and the automatic-send controls.
    assign(r.LabelRWidth, recvW, current.LabelRWidth);
    assign(r.LabelSWidth, sendW, current.LabelSWidth);
    r.LabelSTop = float(double(r.TxtSendTop) - LabelSHeight);
    r.FrameSendTop = r.LabelSTop;
    r.CheckIntervalTop = r.LabelSTop;
    r.TxtIntervalTop = float(double(r.LabelSTop) - IntervalLift);

    // The hexadecimal check boxes keep their distance from the right edge.
    r.CheckRecvLeft = float(double(f4w) - CheckFromRight);
    r.CheckRecvTop = float(double(LabelRTop) + CheckDrop);
    r.CheckSendLeft = float(double(f4w) - CheckFromRight);
    r.CheckSendTop = float(double(r.LabelSTop) + CheckDrop);
    return r;
}

Sizes applied(const Result &r, const Sizes &before)
{
    Sizes s;
    s.Frame4Width = r.Frame4Width.value_or(before.Frame4Width);
    s.Frame4Height = r.Frame4Height.value_or(before.Frame4Height);
    s.TxtRecvWidth = r.TxtRecvWidth.value_or(before.TxtRecvWidth);
    s.TxtRecvHeight = r.TxtRecvHeight.value_or(before.TxtRecvHeight);
    s.TxtSendWidth = r.TxtSendWidth.value_or(before.TxtSendWidth);
    s.TxtSendHeight = r.TxtSendHeight.value_or(before.TxtSendHeight);
    s.LabelRWidth = r.LabelRWidth.value_or(before.LabelRWidth);
    s.LabelSWidth = r.LabelSWidth.value_or(before.LabelSWidth);
    return s;
}

} // namespace Layout
