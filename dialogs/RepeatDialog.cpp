/*
 * Drives a timed run of repeated sends and shows its progress. The timer and the start button
 * together hold the run's state, while Run holds the counts that the bar is drawn from. Input is
 * read before the timer is armed, and each send is then counted until none remain. Closing stops
 * the timer and marks the dialog unloaded, so the next showing loads it again.
 */
#include "dialogs/RepeatDialog.h"

#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/IntervalTimer.h"
#include "dialogs/RepeatLink.h"
#include "codec/AppError.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

RepeatDialog::RepeatDialog(QWidget *owner, RepeatLink &link) : QDialog(owner), m_owner(owner), m_link(link)
{
    Timer1 = new IntervalTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

// Halted is a stopped timer with the start button still disabled: halt() leaves that button alone,
// while finish() and resetRun() enable it.
RepeatDialog::RunState RepeatDialog::State() const
{
    if (Timer1->Enabled())
        return RunState::Running;
    return m_start->isEnabled() ? RunState::Ready : RunState::Halted;
}

void RepeatDialog::Form_Load()
{
    const QRect ownerFrame = m_owner->frameGeometry();
    // The dialog's own frame is known only once the window system has decorated it; until
    // then its decorations are taken to be as wide as the owner's.
    int margin = frameGeometry().width() - width();
    if (margin <= 0)
        margin = qMax(0, ownerFrame.width() - m_owner->width());
    move(RepeatRun::placeAgainstRightEdge(ownerFrame, width() + margin));
}

void RepeatDialog::Form_QueryUnload()
{
    if (Timer1->Enabled())
        msgBox(RepeatRun::MsgClosingDuringRun);
}

void RepeatDialog::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        guardRoutine([&] {
            // Closing clears m_loaded but not m_opened, so the design values are put back on a
            // reopening.
            if (m_opened)
                setDesignValues();
            Form_Load();
        });
        m_loaded = true;
        m_opened = true;
    }
    QDialog::setVisible(visible);
}

void RepeatDialog::done(int r)
{
    // Every way of closing meets here: the exit button and the close box through
    // closeEvent, Esc through reject().
    if (m_closing)
        return;
    // A second close arriving while the unload message is up returns at once, so the message is
    // not repeated.
    m_closing = true;
    QPointer<RepeatDialog> self(this);
    resumeNext([&] { Form_QueryUnload(); });
    if (!self)
        return;
    // Stopped only after Form_QueryUnload(), which looks at the timer to decide whether to show
    // its message.
    Timer1->setEnabled(false);
    m_loaded = false;
    m_closing = false;
    QDialog::done(r);
}

void RepeatDialog::closeEvent(QCloseEvent *event)
{
    // A dialog already hidden skips done(), so its unload steps do not run again.
    if (isVisible())
        done(QDialog::Rejected);
    event->accept();
}

void RepeatDialog::resetRun()
{
    Timer1->setEnabled(false);
    resumeNext([&] { Timer1->setInterval(100); });
    Run = RepeatRun::Progress{};
    showProgress();
    m_start->setEnabled(true);
}

bool RepeatDialog::readRunInput(QLineEdit *intervalBox, QLineEdit *countBox, qint16 &interval, qint32 &count)
{
    const auto refuse = [](QLineEdit *box, const QString &message) {
        msgBox(message);
        box->setFocus();
        box->selectAll();
        return false;
    };
    const std::optional<qint16> ms = RepeatRun::readInterval(intervalBox->text());
    if (!ms)
        return refuse(intervalBox, RepeatRun::MsgBadInterval);
    const std::optional<qint32> n = RepeatRun::readCount(countBox->text());
    if (!n)
        return refuse(countBox, RepeatRun::MsgBadCount);
    // Written only once both boxes have been read, so refused input leaves the caller's values as
    // they were.
    interval = *ms;
    count = *n;
    return true;
}

void RepeatDialog::showProgress()
{
    const RepeatRun::BarSetting s = RepeatRun::mapToBar(Run.Max, Run.Value);
    ProgressBar1->setRange(0, s.maximum);
    ProgressBar1->setValue(s.value);
}

void RepeatDialog::armTimer(qint16 interval)
{
    Timer1->setInterval(interval);
    Timer1->setEnabled(true);
}

void RepeatDialog::countSend(qint64 bytes)
{
    const bool counted = m_link.addToSentTotal(bytes);
    LblStatus->setText(Run.sendDone());
    showProgress();
    if (Run.RemainCount <= 0)
        finish();
    // If the uncounted send was also the last, finish() has already stopped the timer and the
    // message alone is enough.
    if (!counted) {
        if (Timer1->Enabled())
            halt(RepeatRun::MsgTotalFull);
        else
            msgBox(RepeatRun::MsgTotalFull);
    }
}

void RepeatDialog::halt(const QString &message)
{
    // The dialog may be destroyed while the message is open, so its timer is touched afterwards
    // only if it still exists.
    QPointer<RepeatDialog> self(this);
    msgBox(message);
    if (self)
        Timer1->setEnabled(false);
}

void RepeatDialog::finish()
{
    Timer1->setEnabled(false);
    Run.RemainCount = 0;
    LblStatus->setText(RepeatRun::MsgFinished);
    m_start->setEnabled(true);
}
