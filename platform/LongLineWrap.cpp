#include "platform/LongLineWrap.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

void LongLineWrap::install(QPlainTextEdit *edit)
{
    new LongLineWrap(edit);
}

LongLineWrap::LongLineWrap(QPlainTextEdit *edit) : QObject(edit), m_edit(edit)
{
    // Emitted before the document lays the change out, so a long line is laid out once,
    // already in the quick mode.
    connect(edit->document(), &QTextDocument::contentsChange, this, &LongLineWrap::onContentsChange);
    setBreakAnywhere(documentHasLongRun());
}

bool LongLineWrap::hasLongRun(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongRun)
            return true;
    }
    return false;
}

void LongLineWrap::onContentsChange(int position, int, int added)
{
    const QTextDocument *doc = m_edit->document();
    // Only the lines the change touched can have gained a long run.
    const QTextBlock last = doc->findBlock(position + added);
    for (QTextBlock b = doc->findBlock(position); b.isValid(); b = b.next()) {
        if (hasLongRun(b.text())) {
            setBreakAnywhere(true);
            return;
        }
        if (b == last)
            break;
    }
    // The run that asked for the quick mode may be gone (removed, or broken up by a blank).
    if (m_anywhere)
        setBreakAnywhere(documentHasLongRun());
}

bool LongLineWrap::documentHasLongRun() const
{
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next()) {
        if (hasLongRun(b.text()))
            return true;
    }
    return false;
}

void LongLineWrap::setBreakAnywhere(bool on)
{
    if (on == m_anywhere && m_edit->wordWrapMode() == (on ? QTextOption::WrapAnywhere
                                                         : QTextOption::WrapAtWordBoundaryOrAnywhere))
        return;
    m_anywhere = on;
    m_edit->setWordWrapMode(on ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}
