// The layout pass run on every size change of the main window and once at its first show.
//
// The arithmetic (app/Layout.h) works on the window's outer size, frame, caption and menu
// bar included. Window managers draw frames of their own, so the outer size is taken as
// the client area below the menu bar (data area and status bar) plus the classic frame's
// allowance: the design client area 8775x5985 then is exactly the minimum outer size
// 8895x6675, and the layout inside the window is the designed one under any frame.
#include "app/frmMain.h"

#include "app/Layout.h"
#include "platform/Twips.h"
#include "codec/AppError.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

// The classic frame's allowance: borders across; borders, caption and menu bar down.
constexpr double FrameAllowanceWidth = 120;
constexpr double FrameAllowanceHeight = 690;

int menuBarHeight(const QMainWindow *w)
{
    const QWidget *bar = w->menuWidget();
    return bar && !bar->isHidden() ? bar->height() : 0;
}

double outerWidth(const QMainWindow *w) { return ToTwips(w->width()) + FrameAllowanceWidth; }

double outerHeight(const QMainWindow *w)
{
    return ToTwips(w->height() - menuBarHeight(w)) + FrameAllowanceHeight;
}

// The window's own height (menu bar included) for a given outer height.
int windowHeightFor(const QMainWindow *w, double outerHeight)
{
    return Tw(outerHeight - FrameAllowanceHeight) + menuBarHeight(w);
}

int windowWidthFor(double outerWidth) { return Tw(outerWidth - FrameAllowanceWidth); }

void setWidth(QWidget *c, float twips) { c->resize(Tw(twips), c->height()); }
void setHeight(QWidget *c, float twips) { c->resize(c->width(), Tw(twips)); }
void setLeft(QWidget *c, float twips) { c->move(Tw(twips), c->y()); }
void setTop(QWidget *c, float twips) { c->move(c->x(), Tw(twips)); }

} // namespace

void frmMain::Form_Resize()
{
    // Every step stands on its own: one that fails is skipped and the next one runs.
    // Setting the window's size is itself a size change and runs a nested pass at once;
    // the nested pass finds the minimum in place, and this one then reaches the same result.
    const bool canSetSize = !isMinimized();

    // 1-2. Spring back to the minimum outer size; a minimised window keeps its size.
    resumeNext([&] {
        if (canSetSize && outerWidth(this) < Layout::MinOuterWidth)
            resize(windowWidthFor(Layout::MinOuterWidth), height());
    });
    resumeNext([&] {
        if (canSetSize && outerHeight(this) < Layout::MinOuterHeight)
            resize(width(), windowHeightFor(this, Layout::MinOuterHeight));
    });
    // The same minimum as a size hint, so that window managers keep to it while dragging.
    resumeNext([&] {
        if (canSetSize)
            setMinimumSize(windowWidthFor(Layout::MinOuterWidth), windowHeightFor(this, Layout::MinOuterHeight));
    });

    // The size as it is now, and the controls' sizes for the steps whose result is not applied.
    Layout::Sizes current;
    current.Frame4Width = float(ToTwips(m_ui.Frame4->width()));
    current.Frame4Height = float(ToTwips(m_ui.Frame4->height()));
    current.TxtRecvWidth = float(ToTwips(m_ui.TxtRecv->width()));
    current.TxtRecvHeight = float(ToTwips(m_ui.TxtRecv->height()));
    current.TxtSendWidth = float(ToTwips(m_ui.TxtSend->width()));
    current.TxtSendHeight = float(ToTwips(m_ui.TxtSend->height()));
    current.LabelRWidth = float(ToTwips(m_ui.LabelR->width()));
    current.LabelSWidth = float(ToTwips(m_ui.LabelS->width()));
    const Layout::Result r =
        Layout::compute(float(outerWidth(this)), float(outerHeight(this)), canSetSize, current);

    // 3-19. The data area, its boxes and title rows, and what follows the send title row.
    // A width or height that came out negative is not applied.
    resumeNext([&] { if (r.Frame4Width) setWidth(m_ui.Frame4, *r.Frame4Width); });
    resumeNext([&] { if (r.Frame4Height) setHeight(m_ui.Frame4, *r.Frame4Height); });
    resumeNext([&] { if (r.TxtRecvWidth) setWidth(m_ui.TxtRecv, *r.TxtRecvWidth); });
    resumeNext([&] { if (r.TxtRecvHeight) setHeight(m_ui.TxtRecv, *r.TxtRecvHeight); });
    resumeNext([&] { setTop(m_ui.TxtSend, r.TxtSendTop); });
    resumeNext([&] { if (r.TxtSendWidth) setWidth(m_ui.TxtSend, *r.TxtSendWidth); });
    resumeNext([&] { if (r.TxtSendHeight) setHeight(m_ui.TxtSend, *r.TxtSendHeight); });
    resumeNext([&] { if (r.LabelRWidth) setWidth(m_ui.LabelR, *r.LabelRWidth); });
    resumeNext([&] { if (r.LabelSWidth) setWidth(m_ui.LabelS, *r.LabelSWidth); });
    resumeNext([&] { setTop(m_ui.LabelS, r.LabelSTop); });
    resumeNext([&] { setTop(m_ui.FrameSend, r.FrameSendTop); });
    resumeNext([&] { setTop(m_ui.CheckInterval, r.CheckIntervalTop); });
    resumeNext([&] { setTop(m_ui.TxtInterval, r.TxtIntervalTop); });
    resumeNext([&] { setLeft(m_ui.CheckRecv, r.CheckRecvLeft); });
    resumeNext([&] { setTop(m_ui.CheckRecv, r.CheckRecvTop); });
    resumeNext([&] { setLeft(m_ui.CheckSend, r.CheckSendLeft); });
    resumeNext([&] { setTop(m_ui.CheckSend, r.CheckSendTop); });
}
