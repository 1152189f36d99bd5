// Read-only view of a receive area's refresh state, for tests, fuzzers and benchmarks.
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
};
