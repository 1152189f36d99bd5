#include "platform/LongLineWrap.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

void LongLineWrap::install(QPlainTextEdit *edit)
{
    const QTextDocument *old = edit->document();
    auto *doc = new QTextDocument(edit);
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setDocumentMargin(old->documentMargin());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    doc->setMaximumBlockCount(old->maximumBlockCount());
    auto *wrap = new LongLineWrap(edit, doc);
    doc->setDocumentLayout(wrap);
    edit->setDocument(doc);
    wrap->setBreakAnywhere(wrap->documentHasLongRun());
}

LongLineWrap::LongLineWrap(QPlainTextEdit *edit, QTextDocument *document)
    : QPlainTextDocumentLayout(document), m_edit(edit)
{
    // Emitted before the document lays the change out, so a long line is laid out once,
    // already in the quick mode.
    connect(document, &QTextDocument::contentsChange, this, &LongLineWrap::onContentsChange);
}

QRectF LongLineWrap::blockBoundingRect(const QTextBlock &block) const
{
    // A line without lines of its own yet is laid out now. Setting the whole text does this
    // inside its edit, before the change is reported, so the mode is also chosen here.
    if (!m_anywhere && block.isValid() && block.layout()->lineCount() == 0 && hasLongRun(block.text()))
        const_cast<LongLineWrap *>(this)->setBreakAnywhere(true);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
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
    const QTextDocument *doc = document();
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
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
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
    // The box keeps its own copy of the mode and writes it into its document's options,
    // which lays the document out again in it.
    m_edit->setWordWrapMode(on ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}
