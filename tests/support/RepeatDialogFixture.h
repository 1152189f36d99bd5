#pragma once
// The fixture of the two repeat-dialog tests: a message recorder, a shown main window aimed
// at 127.0.0.1 and the dialog over it, with the status label recorded after each tick.
#include "support/TestSupport.h"

#include "platform/IntervalTimer.h"
#include "platform/IpAddressEdit.h"
#include "app/frmMain.h"
#include "dialogs/RepeatDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <memory>

template <class Dialog>
class RepeatDialogFixture {
protected:
    std::unique_ptr<MsgRecorder> rec;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<Dialog> dlg;
    QStringList labels; // LblStatus after each tick

    // The recorder, the window, then the dialog.
    void openWindowAndDialog()
    {
        rec = std::make_unique<MsgRecorder>();
        w = std::make_unique<frmMain>();
        w->ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w->show();
        makeDialog();
    }

    void makeDialog()
    {
        dlg = std::make_unique<Dialog>(w.get(), w->repeatLink());
        labels.clear();
        // Connected after the dialog's own handler, so it sees the label each tick leaves.
        QObject::connect(dlg->Timer1, &IntervalTimer::Timer, dlg.get(), [this] { labels << dlg->LblStatus->text(); });
        dlg->show();
    }

    // Starts a run with the dialog's start button and waits until it is no longer running.
    bool runUntilStopped(QAbstractButton *start, int timeoutMs)
    {
        start->click();
        return waitFor([&] { return dlg->State() != RepeatDialog::RunState::Running; }, timeoutMs);
    }

    // The dialog, the window, then the recorder.
    void closeWindowAndDialog()
    {
        dlg.reset();
        w.reset();
        rec.reset();
    }
};
