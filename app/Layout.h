#pragma once
// The arithmetic of the main window's layout pass, kept free of widgets: from the window's
// outer size (twips) to the positions and sizes of the data area and the controls that
// follow it. The window applies the results; a size that came out negative is not applied
// and the control keeps the size it had.
#include <optional>

namespace Layout {

// Minimum outer size of the main window.
inline constexpr float MinOuterWidth = 8895;
inline constexpr float MinOuterHeight = 6675;

// Design values the pass reads but never changes.
inline constexpr float Frame4Left = 2280;
inline constexpr float Frame4Top = 0;
inline constexpr float TxtRecvTop = 360;
inline constexpr float LabelRTop = 120;
inline constexpr float LabelSHeight = 255;

// The sizes the pass sets, as the controls have them before the pass. A step reads these
// when an earlier step's size was not applied. The defaults are the design sizes.
struct Sizes {
    float Frame4Width = 6375;
    float Frame4Height = 5655;
    float TxtRecvWidth = 6375;
    float TxtRecvHeight = 3540;
    float TxtSendWidth = 6375;
    float TxtSendHeight = 1455;
    float LabelRWidth = 6375;
    float LabelSWidth = 6375;
};

// What one pass computes, each value rounded to single precision. A width or height is
// empty when it came out below zero and must not be applied.
struct Result {
    // The window's outer size after the minimum has been enforced.
    float OuterWidth = 0;
    float OuterHeight = 0;

    std::optional<float> Frame4Width;
    std::optional<float> Frame4Height;
    std::optional<float> TxtRecvWidth;
    std::optional<float> TxtRecvHeight;
    float TxtSendTop = 0;
    std::optional<float> TxtSendWidth;
    std::optional<float> TxtSendHeight;
    std::optional<float> LabelRWidth;
    std::optional<float> LabelSWidth;
    float LabelSTop = 0;
    float FrameSendTop = 0;
    float CheckIntervalTop = 0;
    float TxtIntervalTop = 0;
    float CheckRecvLeft = 0;
    float CheckRecvTop = 0;
    float CheckSendLeft = 0;
    float CheckSendTop = 0;
};

// One layout pass for a window of the given outer size. When the window's size cannot be
// set (it is minimised) pass canSetSize = false: the minimum is then not enforced and the
// pass works with the size as it is. `current` holds the controls' sizes before the pass.
Result compute(float outerWidth, float outerHeight, bool canSetSize = true, const Sizes &current = {});

// The controls' sizes once a result has been applied to controls that had `before`.
Sizes applied(const Result &r, const Sizes &before);

} // namespace Layout
