#include "platform/LongLineWrap.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A block's state: not looked at yet (as the document makes every block), looked at and
// without a long run, or holding one (and then carrying a LongRunMark).
constexpr int Unseen = -1;
constexpr int NoLongRun = 0;
constexpr int HasLongRun = 1;

// Counts its block among the marked ones for as long as the block keeps it; the document
// deletes it with the block.
class LongRunMark : public QTextBlockUserData {
public:
    explicit LongRunMark(std::shared_ptr<qsizetype> count) : m_count(std::move(count)) { ++*m_count; }
    ~LongRunMark() override { --*m_count; }

private:
    std::shared_ptr<qsizetype> m_count;
};

// The most of a line read at once.
constexpr qsizetype Piece = 1 << 16;

} // namespace

void LongLineWrap::install(QPlainTextEdit *edit)
{
    const QTextDocument *old = edit->document();
    auto *doc = new QTextDocument(edit);
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setDocumentMargin(old->documentMargin());
    // Setting the block limit turns the undo history off, so the history is set after it.
    doc->setMaximumBlockCount(old->maximumBlockCount());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    auto *wrap = new LongLineWrap(edit, doc);
    doc->setDocumentLayout(wrap);
    edit->setDocument(doc);
    wrap->setBreakAnywhere(false);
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
    // inside its edit, before the change is reported, so the mode is also chosen here for a
    // block not looked at yet.
    if (!m_anywhere && block.isValid() && block.userState() == Unseen && block.layout()->lineCount() == 0) {
        auto *self = const_cast<LongLineWrap *>(this);
        self->checkWhole(block);
        self->followMarks();
    }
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

bool LongLineWrap::longRunWithin(const QTextBlock &block, qsizetype from, qsizetype to) const
{
    const qsizetype length = block.length() - 1;
    if (from == 0 && to == length && length <= Piece)
        return hasLongRun(block.text()); // a short line whole, as most lines are
    // A run may go on from one piece into the next; the pieces overlap by LongRun characters,
    // so a run longer than that has more than LongRun of them in one piece.
    const qsizetype start = block.position();
    QTextCursor piece(document());
    for (qsizetype at = from; at < to; at += Piece) {
        const qsizetype pieceFrom = std::max(from, at - LongRun);
        const qsizetype pieceTo = std::min(to, at + Piece);
        piece.setPosition(int(start + pieceFrom));
        piece.setPosition(int(start + pieceTo), QTextCursor::KeepAnchor);
        if (hasLongRun(piece.selectedText()))
            return true;
    }
    return false;
}

void LongLineWrap::checkWhole(const QTextBlock &block) { mark(block, longRunWithin(block, 0, block.length() - 1)); }

void LongLineWrap::mark(const QTextBlock &block, bool longRun)
{
    QTextBlock b = block;
    b.setUserState(longRun ? HasLongRun : NoLongRun);
    if (longRun && !b.userData())
        b.setUserData(new LongRunMark(m_marked));
    else if (!longRun && b.userData())
        b.setUserData(nullptr);
}

void LongLineWrap::onContentsChange(int position, int, int added)
{
    const QTextDocument *doc = document();
    // A marked line the change took away (lines joined, or removed): the lines left may hold
    // its run anywhere, so they are looked at whole.
    const bool markGone = *m_marked < m_markedSeen;
    const QTextBlock last = doc->findBlock(position + added);
    for (QTextBlock b = doc->findBlock(position); b.isValid(); b = b.next()) {
        // A run through the changed part of the line shows within LongRun characters of it.
        const qsizetype length = b.length() - 1;
        const qsizetype from = std::clamp<qsizetype>(position - b.position(), 0, length);
        const qsizetype to = std::clamp<qsizetype>(position + added - b.position(), 0, length);
        const qsizetype near = std::max<qsizetype>(0, from - LongRun - 1);
        const qsizetype far = std::min(length, to + LongRun + 1);
        const bool found = longRunWithin(b, near, far);
        if (found || (near == 0 && far == length))
            mark(b, found);
        else if (b.userState() != NoLongRun || markGone)
            checkWhole(b); // new, or its run may have gone with the change
        if (b == last)
            break;
    }
    followMarks();
}

void LongLineWrap::followMarks()
{
    m_markedSeen = *m_marked;
    setBreakAnywhere(*m_marked > 0);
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
