// Read-only view of a receive area's refresh state, for tests, fuzzers and benchmarks, and a
// smaller cap for a fuzzer, which then reaches it in a few steps.
#pragma once

#include "transfer/ReceiveArea.h"

struct ReceiveAreaProbe {
    // Whether a refresh is still due (the widget lags behind the text, or the caret and the
    // refresh hook have yet to follow an append).
    static bool refreshPending(const ReceiveArea &area)
    {
        return area.widgetBehind() || area.m_caretToEnd || area.m_refresh.isActive();
    }
    // How many times the widget has been written by the area.
    static quint64 widgetWrites(const ReceiveArea &area) { return area.m_widgetWrites; }
    // The area holds at most `cap` code units instead of ReceiveArea::Cap.
    static void setCap(ReceiveArea &area, qsizetype cap) { area.m_cap = cap; }
};
