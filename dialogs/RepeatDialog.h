#pragma once
// The frame both repeat senders share: a fixed-frame modal dialog owned by the main
// window, placed against its right edge when it opens, with its own Timer1 that drives
// one run, the progress bar and status label, and the closing step that warns while a
// run is going. The string and file dialogs add their controls, the start and the tick.
#include "dialogs/RepeatRun.h"

#include <QDialog>

class RepeatLink;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class IntervalTimer;

class RepeatDialog : public QDialog {
    Q_OBJECT
public:
    // Ready: a run may be started. Running: Timer1 drives sends. Halted: the run stopped
    // before its end (link down or a failed send); only closing is left.
    enum class RunState { Ready, Running, Halted };
    RunState State() const;

    IntervalTimer *Timer1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LblStatus = nullptr;

    // The sends still to do and the bar's Max and Value of the current run.
    RepeatRun::Progress Run;
    qint32 RemainCount() const { return Run.RemainCount; }

    // Placement when the dialog opens: its right edge on the owner's right edge, its top on
    // the owner's top (outer frames).
    void Form_Load();
    // Runs on every way of closing (the exit button, the close box, Esc): warns when a run
    // is going. Closing is never refused.
    void Form_QueryUnload();

    void done(int r) override;
    void setVisible(bool visible) override;

protected:
    // The dialog is placed by `owner`'s frame and sends through `link`.
    RepeatDialog(QWidget *owner, RepeatLink &link);

    // Puts every control back to its design value (each opening starts fresh).
    virtual void setDesignValues() = 0;
    // The run part of the design values: Timer1 disabled at 100 ms, nothing to send, the
    // bar at its design Max and Value, the start button enabled.
    void resetRun();

    // Reads the interval and the count; on bad text tells the user, puts the caret in the
    // box and gives false, leaving everything else as it was.
    bool readRunInput(QLineEdit *intervalBox, QLineEdit *countBox, qint16 &interval, qint32 &count);
    void showProgress();
    // Starts the timer of a run whose progress is set.
    void armTimer(qint16 interval);
    // Accounts one send of `bytes` bytes: the sent total and panel 3, the sends left, the
    // label and the bar; ends the run after its last send. A total that can no longer grow
    // halts the run (the data has left; the total cannot show it).
    void countSend(qint64 bytes);
    // Shows the message, then stops the timer: the run is halted.
    void halt(const QString &message);
    // The run's last send is done: back to Ready with "发送完毕！".
    void finish();
    void closeEvent(QCloseEvent *event) override;

    QWidget *m_owner = nullptr;
    RepeatLink &m_link;
    QPushButton *m_start = nullptr;    // the start button of the dialog

private:
    bool m_loaded = false;     // placed and set up for the current opening
    bool m_opened = false;     // has been open before (the next opening starts fresh)
    bool m_closing = false;
};
