// Installs the About box's seams: the open action on its address and the current year.
// An empty function restores the real one.
#pragma once

#include "dialogs/frmAbout.h"

#include <functional>

struct AboutSeams {
    static void setOpenHook(std::function<void(const QString &address)> hook)
    {
        frmAbout::openHook() = std::move(hook);
    }
    static void setYearHook(std::function<int()> hook) { frmAbout::yearHook() = std::move(hook); }
};
