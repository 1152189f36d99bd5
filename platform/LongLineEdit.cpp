#include "platform/LongLineEdit.h"

#include "codec/RealtimeText.h"
#include "platform/LongLineWrap.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// The block format property that holds a piece's claim; a block without one is no piece
// after the first.
constexpr int ClaimProperty = QTextFormat::UserProperty + 0x4C4C;

QTextBlockFormat withClaim(QTextBlockFormat format, qint64 claim)
{
    if (claim != 0)
        format.setProperty(ClaimProperty, claim);
    else
        format.clearProperty(ClaimProperty);
    return format;
}

// How a move by words reads a unit, as the box's own moves do within a line: blanks, the
// separators a move goes over as one run, and the rest (a word).
enum class WordClass { Blank, Separator, Word };

WordClass wordClass(QChar c)
{
    if (c.isSpace())
        return WordClass::Blank;
    switch (c.unicode()) {
    case u'.': case u',': case u'?': case u'!': case u'@': case u'#': case u'$': case u':': case u';': case u'-':
    case u'<': case u'>': case u'[': case u']': case u'(': case u')': case u'{': case u'}': case u'=': case u'/':
    case u'+': case u'%': case u'&': case u'^': case u'*': case u'\'': case u'"': case u'`': case u'~': case u'|':
        return WordClass::Separator;
    default:
        return WordClass::Word;
    }
}

// A place in one line of a document held in pieces, stepped unit by unit with the breaks
// between the pieces left out; each piece's text read once.
class LineWalk {
public:
    LineWalk(const QTextDocument *doc, const PieceBreaks &breaks, qsizetype pos) : m_breaks(breaks)
    {
        m_block = doc->findBlock(int(pos));
        m_text = m_block.text();
        m_at = pos - m_block.position();
    }
    // At the start or the end of the line (not of a piece).
    bool atStart() { return !toPieceWith(false); }
    bool atEnd() { return !toPieceWith(true); }
    // The unit before the place and the one after it; only where there is one.
    QChar before() { return toPieceWith(false), m_text[m_at - 1]; }
    QChar after() { return toPieceWith(true), m_text[m_at]; }
    void back() { toPieceWith(false), --m_at; }
    void forward() { toPieceWith(true), ++m_at; }
    qsizetype position() const { return m_block.position() + m_at; }

private:
    // Moves to the neighbouring piece when the place is at the edge of its piece and a unit
    // lies that way in the line; returns whether one does.
    bool toPieceWith(bool forward)
    {
        if (forward ? m_at < m_text.size() : m_at > 0)
            return true;
        const QTextBlock next = forward ? m_block.next() : m_block.previous();
        const qsizetype breakAt = forward ? m_block.position() + m_block.length() - 1 : m_block.position() - 1;
        if (!next.isValid() || !m_breaks.isBreak(breakAt))
            return false;
        m_block = next;
        m_text = m_block.text();
        m_at = forward ? 0 : m_text.size();
        return toPieceWith(forward); // an empty piece is never kept, but be safe
    }

    const PieceBreaks &m_breaks;
    QTextBlock m_block;
    QString m_text;
    qsizetype m_at = 0;
};

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// The lengths of the first and the last line of a text and of its longest one, its line
// breaks read as a document reads them.
struct LineLengths {
    qsizetype first = 0;
    qsizetype last = 0;
    qsizetype longest = 0;
    bool several = false;
};

LineLengths lineLengths(QStringView text)
{
    LineLengths l;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            ++run;
            continue;
        }
        if (!l.several)
            l.first = run;
        l.several = true;
        l.longest = std::max(l.longest, run);
        run = 0;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    if (!l.several)
        l.first = run;
    l.last = run;
    l.longest = std::max(l.longest, run);
    return l;
}

} // namespace

qint64 LongLineEdit::claimOf(const QTextBlock &block)
{
    return block.isValid() ? block.blockFormat().property(ClaimProperty).toLongLong() : 0;
}

LongLineEdit::LongLineEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    LongLineWrap::install(this);
    QTextDocument *doc = document();
    m_undoSteps = doc->availableUndoSteps();
    connect(doc, &QTextDocument::undoCommandAdded, this, [this] { m_commandAdded = true; });
    connect(doc, &QTextDocument::contentsChange, this, &LongLineEdit::onContentsChange);
    connect(doc, &QTextDocument::contentsChanged, this, &LongLineEdit::onContentsChanged);
}

bool LongLineEdit::inPieces() const
{
    const QTextBlock block = textCursor().block();
    return isPieceStart(block) || isPieceStart(block.next());
}

bool LongLineEdit::isPieceStart(const QTextBlock &block) const
{
    return block.isValid() && block.position() > 0 && m_breaks.isBreak(block.position() - 1);
}

bool LongLineEdit::isUndoOrRedo()
{
    const int steps = document()->availableUndoSteps();
    const bool moved = document()->isUndoRedoEnabled() && !m_commandAdded && steps != m_undoSteps;
    m_undoSteps = steps;
    m_commandAdded = false;
    return moved;
}

void LongLineEdit::onContentsChange(int position, int removed, int added)
{
    const bool undoOrRedo = isUndoOrRedo();
    const qsizetype end = qsizetype(position) + added;
    m_breaks.replace(position, removed, added);
    bool edgesOnly = false;
    if (m_pastedBreaks) {
        // A paste of the box's own: the breaks it made are known.
        m_breaks.add(*m_pastedBreaks);
        m_pastedBreaks.reset();
        edgesOnly = true;
    } else if (m_claimsMade) {
        // Inside the change, a block carrying a claim not seen before it in the change is
        // one of the box's pieces; a claim seen already came with a break the user made.
        const QTextDocument *doc = document();
        QTextBlock b = doc->findBlock(position);
        if (!b.isValid())
            b = doc->lastBlock();
        std::unordered_set<qint64> seen{claimOf(b)};
        std::vector<qsizetype> found;
        for (b = b.next(); b.isValid() && b.position() <= end; b = b.next()) {
            const qint64 claim = claimOf(b);
            if (claim != 0 && seen.insert(claim).second)
                found.push_back(b.position() - 1);
        }
        m_breaks.add(found);
    }
    if (m_reshaping || undoOrRedo)
        return;
    if (!m_dirty) {
        m_dirty = true;
        m_edgesOnly = edgesOnly;
        m_dirtyFrom = position;
        m_dirtyTo = end;
        return;
    }
    // The part changed before, moved by this change, and this change's part.
    auto moved = [&](qsizetype at) {
        return at < position ? at : at >= position + removed ? at + added - removed : qsizetype(position);
    };
    m_dirtyFrom = std::min(moved(m_dirtyFrom), qsizetype(position));
    m_dirtyTo = std::max(moved(m_dirtyTo), end);
    m_edgesOnly = m_edgesOnly && edgesOnly;
}

void LongLineEdit::onContentsChanged()
{
    if (m_reshaping || !m_dirty)
        return;
    m_dirty = false;
    // A box that never made a piece, changed within one line no longer than a piece, has
    // nothing to do (the common key).
    if (!m_claimsMade) {
        const QTextBlock block = document()->findBlock(int(m_dirtyFrom));
        if (block.isValid() && block.contains(int(m_dirtyTo)) && block.length() - 1 <= m_sizes.longest)
            return;
    }
    reshape(m_dirtyFrom, m_dirtyTo, m_edgesOnly);
    // With none of its breaks left and no undo history, nothing can bring a claim back.
    const QTextDocument *doc = document();
    if (m_breaks.count() == 0 && !doc->isUndoAvailable() && !doc->isRedoAvailable())
        m_claimsMade = false;
}

void LongLineEdit::openEdit(QTextCursor &edit)
{
    if (m_editOpen)
        return;
    // Into the undo step of the change that called for it.
    edit.joinPreviousEditBlock();
    m_editOpen = true;
}

void LongLineEdit::reshape(qsizetype from, qsizetype to, bool edgesOnly)
{
    QTextDocument *doc = document();
    QTextBlock first = doc->findBlock(int(from));
    if (!first.isValid())
        first = doc->lastBlock();
    QTextBlock last = doc->findBlock(int(to));
    if (!last.isValid())
        last = doc->lastBlock();
    if (isPieceStart(first))
        first = first.previous();
    if (isPieceStart(last.next()))
        last = last.next();

    QScopedValueRollback<bool> reshaping(m_reshaping, true);
    QTextCursor edit(doc);
    m_editOpen = false;

    // The stretches looked at: all from first to last, or the two ends of it.
    std::vector<std::pair<QTextBlock, QTextBlock>> stretches;
    if (edgesOnly) {
        QTextBlock head = doc->findBlock(int(from)), tail = doc->findBlock(int(to));
        if (!head.isValid())
            head = first;
        if (!tail.isValid())
            tail = last;
        if (tail.position() <= head.position() + head.length())
            stretches = {{first, last}}; // the two ends meet
        else
            stretches = {{first, head}, {tail, last}};
    } else {
        stretches = {{first, last}};
    }

    // Claims first: they move no text, and the breaks kept decide them.
    std::unordered_set<qint64> seen;
    for (const auto &[a, b] : stretches) {
        for (QTextBlock block = a; block.isValid(); block = block.next()) {
            fixClaim(edit, block, seen);
            if (block == b)
                break;
        }
    }

    // Then lengths. From here on the claims tell the box's breaks (the positions kept follow
    // the change once it is reported). Each stretch ends where a cursor at its end moves to.
    std::vector<std::pair<QTextCursor, QTextCursor>> marks;
    for (const auto &[a, b] : stretches) {
        QTextCursor start(doc), stop(doc);
        start.setPosition(a.position());
        stop.setPosition(b.position() + b.length() - 1);
        marks.emplace_back(start, stop);
    }
    for (auto &[start, stop] : marks) {
        QTextBlock block = doc->findBlock(start.position());
        // Each step cuts a block (into pieces that need no more), joins two or moves on.
        for (qsizetype guard = 4 * (doc->blockCount() + 2); block.isValid() && guard > 0; --guard) {
            if (block.position() > stop.position())
                break;
            if (cutIfLong(edit, block)) {
                block = block.next();
                continue;
            }
            const QTextBlock joined = joinIfDue(edit, block);
            block = joined.isValid() ? joined : block.next();
        }
    }
    if (m_editOpen)
        edit.endEditBlock();
    m_editOpen = false;
}

bool LongLineEdit::fixClaim(QTextCursor &edit, const QTextBlock &block, std::unordered_set<qint64> &seen)
{
    const qint64 claim = claimOf(block);
    qint64 wanted = 0;
    if (isPieceStart(block))
        wanted = claim != 0 && !seen.count(claim) ? claim : newClaim();
    if (wanted != 0)
        seen.insert(wanted);
    if (wanted == claim)
        return false;
    openEdit(edit);
    edit.setPosition(block.position());
    edit.setBlockFormat(withClaim(block.blockFormat(), wanted));
    m_claimsMade = m_claimsMade || wanted != 0;
    return true;
}

bool LongLineEdit::cutIfLong(QTextCursor &edit, const QTextBlock &block)
{
    const qsizetype length = block.length() - 1;
    const qsizetype pieces = LinePieces::countFor(length, m_sizes);
    if (pieces < 2)
        return false;
    const std::vector<qsizetype> cuts = LinePieces::cuts(block.text(), pieces);
    if (cuts.empty())
        return false;
    openEdit(edit);
    const QTextBlockFormat format = block.blockFormat();
    const qsizetype start = block.position();
    // From the last cut back, so that the cuts before it keep their places.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        edit.setPosition(int(start + *cut));
        edit.insertBlock(withClaim(format, newClaim()));
    }
    if (m_cutsMade) {
        // Where the breaks stand once all are in: each cut moved by the ones before it.
        for (size_t i = 0; i < cuts.size(); ++i)
            m_cutsMade->push_back(start + cuts[i] + qsizetype(i));
    }
    m_claimsMade = true;
    return true;
}

QTextBlock LongLineEdit::joinIfDue(QTextCursor &edit, const QTextBlock &block)
{
    // A break between the two halves of a surrogate pair (an edit brought them together)
    // goes.
    const QTextDocument *doc = document();
    if (claimOf(block) != 0 && doc->characterAt(block.position()).isLowSurrogate()
        && doc->characterAt(block.position() - 2).isHighSurrogate())
        return joinAfter(edit, block.previous());
    if (block.length() - 1 >= m_sizes.shortest)
        return {};
    // Joined to the shorter of its neighbours across one of the box's breaks.
    const QTextBlock before = claimOf(block) != 0 ? block.previous() : QTextBlock();
    const QTextBlock after = claimOf(block.next()) != 0 ? block.next() : QTextBlock();
    if (before.isValid() && (!after.isValid() || before.length() <= after.length()))
        return joinAfter(edit, before);
    if (after.isValid())
        return joinAfter(edit, block);
    return {};
}

QTextBlock LongLineEdit::joinAfter(QTextCursor &edit, const QTextBlock &head)
{
    // The block they make keeps the head's claim (the break before it stays as it was).
    const qint64 claim = claimOf(head);
    const int at = head.position() + head.length() - 1;
    openEdit(edit);
    edit.setPosition(at);
    edit.setPosition(at + 1, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    const QTextBlock joined = document()->findBlock(at);
    if (claimOf(joined) != claim) {
        edit.setPosition(joined.position());
        edit.setBlockFormat(withClaim(joined.blockFormat(), claim));
    }
    return joined;
}

bool LongLineEdit::mayReshape(qsizetype incoming, bool lineBreak, bool halves, bool deletes, bool wordDelete) const
{
    const QTextCursor c = textCursor();
    const QTextBlock block = document()->findBlock(c.selectionStart());
    if (document()->findBlock(c.selectionEnd()) != block)
        return true;
    const qsizetype left = block.length() - 1 - (c.selectionEnd() - c.selectionStart());
    if (left + incoming > m_sizes.longest)
        return true;
    if (!isPieceStart(block) && !isPieceStart(block.next()))
        return false;
    if (lineBreak || wordDelete)
        return true;
    // An edit right beside a break may bring the halves of a surrogate pair together
    // across it.
    const qsizetype fromStart = c.selectionStart() - block.position();
    const qsizetype toEnd = block.position() + block.length() - 1 - c.selectionEnd();
    if ((deletes || halves) && std::min(fromStart, toEnd) <= 2)
        return true;
    // A character deleted (a pair or a character with its marks at most few units), or a
    // selection replaced.
    return (deletes || c.hasSelection()) && left - 8 < m_sizes.shortest;
}

void LongLineEdit::stepOverBreaks(bool forward, bool keepAnchor)
{
    QTextCursor c = textCursor();
    qsizetype at = c.position();
    if (forward) {
        while (m_breaks.isBreak(at))
            ++at;
    } else {
        while (at > 0 && m_breaks.isBreak(at - 1))
            --at;
    }
    if (at == c.position())
        return;
    c.setPosition(int(at), keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
}

qsizetype LongLineEdit::wordStep(qsizetype from, bool forward) const
{
    const QTextDocument *doc = document();
    LineWalk walk(doc, m_breaks, from);
    // At the end or the start of a line the move goes over its line break.
    if (forward ? walk.atEnd() : walk.atStart())
        return std::clamp<qsizetype>(walk.position() + (forward ? 1 : -1), 0, doc->characterCount() - 1);
    // Over a run of separators or of word units, then over the blanks after it (forward);
    // over the blanks, then over the run before them (back).
    if (forward) {
        const WordClass run = wordClass(walk.after());
        while (!walk.atEnd() && run != WordClass::Blank && wordClass(walk.after()) == run)
            walk.forward();
        while (!walk.atEnd() && wordClass(walk.after()) == WordClass::Blank)
            walk.forward();
    } else {
        while (!walk.atStart() && wordClass(walk.before()) == WordClass::Blank)
            walk.back();
        const WordClass run = walk.atStart() ? WordClass::Blank : wordClass(walk.before());
        while (!walk.atStart() && wordClass(walk.before()) == run)
            walk.back();
    }
    return walk.position();
}

void LongLineEdit::keyPressEvent(QKeyEvent *e)
{
    // A selection of nothing but breaks between pieces selects no text: the caret alone.
    if (const QTextCursor c = textCursor(); c.hasSelection() && m_breaks.textPosition(c.anchor()) == m_breaks.textPosition(c.position())) {
        QTextCursor caret = c;
        caret.clearSelection();
        setTextCursor(caret);
    }
    if (isReadOnly() || e == QKeySequence::Undo || e == QKeySequence::Redo || e == QKeySequence::Paste
        || e == QKeySequence::Cut || e == QKeySequence::Copy || e == QKeySequence::SelectAll) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    // The keys that move or delete by characters or words, and which way they go.
    struct Step {
        QKeySequence::StandardKey key;
        bool forward, select, word, deletes;
    };
    static const Step steps[] = {
        {QKeySequence::MoveToPreviousChar, false, false, false, false},
        {QKeySequence::MoveToNextChar, true, false, false, false},
        {QKeySequence::SelectPreviousChar, false, true, false, false},
        {QKeySequence::SelectNextChar, true, true, false, false},
        {QKeySequence::MoveToPreviousWord, false, false, true, false},
        {QKeySequence::MoveToNextWord, true, false, true, false},
        {QKeySequence::SelectPreviousWord, false, true, true, false},
        {QKeySequence::SelectNextWord, true, true, true, false},
        {QKeySequence::Backspace, false, false, false, true},
        {QKeySequence::Delete, true, false, false, true},
        {QKeySequence::DeleteStartOfWord, false, false, true, true},
        {QKeySequence::DeleteEndOfWord, true, false, true, true},
    };
    const Step *step = nullptr;
    for (const Step &s : steps) {
        if (e == s.key) {
            step = &s;
            break;
        }
    }
    // Backspace as the box takes it, with Shift too.
    if (!step && e->key() == Qt::Key_Backspace && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier)))
        step = &steps[8];

    // In a line held in pieces, a move by words (and the selection of a deletion by words)
    // goes as the box goes within one line, over the breaks as over nothing.
    const bool wordsInPieces = step && step->word && !(step->deletes && textCursor().hasSelection()) && inPieces();
    if (wordsInPieces) {
        QTextCursor c = textCursor();
        const bool keep = step->select || step->deletes;
        c.setPosition(int(wordStep(c.position(), step->forward)), keep ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setTextCursor(c);
        if (!step->deletes) {
            ensureCursorVisible();
            return;
        }
    } else if (step && !step->word && !(textCursor().hasSelection() && (step->deletes || !step->select))) {
        // From the side of a break that the step starts from, so that it steps over the
        // break as over nothing: a move moves by one character of the text, a deletion
        // deletes the character beside the break.
        stepOverBreaks(step->forward, step->select);
    }

    const bool paragraph = e == QKeySequence::InsertParagraphSeparator;
    const bool lineSeparator = e == QKeySequence::InsertLineSeparator;
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed.front().isPrint()
        && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier));
    const qsizetype incoming = paragraph || lineSeparator ? 1 : printable ? typed.size() : 0;
    const bool deletes = step && step->deletes;
    // A deletion at the end of a line (or Backspace at its start) joins it to the next one.
    const QTextCursor before = textCursor();
    const bool joinsLines = deletes && !before.hasSelection() && (step->forward ? before.atBlockEnd() : before.atBlockStart());
    const bool halves = printable && std::any_of(typed.begin(), typed.end(), [](QChar ch) { return ch.isSurrogate(); });
    if ((incoming > 0 || deletes)
        && (joinsLines || mayReshape(incoming, paragraph, halves, deletes, deletes && (step->word || before.hasSelection())))) {
        // The edit the key makes, made here as the box makes it, in one edit block, so that
        // the pieces it calls for go with it in one undo step. (The box's own handling of the
        // key looks at the lines' layout, which an open edit block leaves out of date.)
        QTextCursor c = textCursor();
        c.beginEditBlock();
        if (paragraph) {
            // The new line is no piece: it carries no claim, whichever line the caret was in.
            c.removeSelectedText();
            c.insertBlock(withClaim(c.blockFormat(), 0), c.charFormat());
        } else if (lineSeparator) {
            c.insertText(QString(QChar::LineSeparator));
        } else if (deletes) {
            if (!c.hasSelection() && step->word)
                c.movePosition(step->forward ? QTextCursor::NextWord : QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
            if (c.hasSelection())
                c.removeSelectedText();
            else if (step->forward)
                c.deleteChar();
            else
                c.deletePreviousChar();
        } else {
            c.insertText(typed);
        }
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

QMimeData *LongLineEdit::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    const qsizetype from = c.selectionStart();
    if (m_breaks.before(c.selectionEnd()) == m_breaks.before(from))
        return QPlainTextEdit::createMimeDataFromSelection();
    // The selected text without the box's breaks, as the box's own copy gives it.
    QString text = m_breaks.without(c.selectedText(), from);
    for (QChar &ch : text)
        ch = plainChar(ch);
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

void LongLineEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    const QString text = source->text();
    const QTextCursor at = textCursor();
    const QTextBlock startBlock = document()->findBlock(at.selectionStart());
    const QTextBlock endBlock = document()->findBlock(at.selectionEnd());
    const LineLengths lines = lineLengths(text);
    const qsizetype head = at.selectionStart() - startBlock.position();
    const qsizetype tail = endBlock.position() + endBlock.length() - 1 - at.selectionEnd();
    const bool long_ = lines.longest > m_sizes.longest
        || (lines.several ? std::max(head + lines.first, lines.last + tail) : head + lines.first + tail) > m_sizes.longest;
    // Where the box holds no breaks yet, the breaks the paste brings are known: none, or the
    // cuts it makes. Otherwise the document's report of the paste may reach over breaks
    // beside it, which the claims then tell again.
    const bool breaksKnown = !m_claimsMade;
    if (text.isNull() || !long_) {
        // As the box always pastes; the blocks it makes carry no claims.
        if (breaksKnown)
            m_pastedBreaks.emplace();
        QPlainTextEdit::insertFromMimeData(source);
        m_pastedBreaks.reset();
        return;
    }
    // Pasted as the box always pastes, then its long lines cut, in one edit block, so that no
    // long line is laid out.
    QTextCursor c = at;
    const qsizetype from = at.selectionStart();
    c.beginEditBlock();
    c.insertFragment(QTextDocumentFragment::fromPlainText(text));
    std::vector<qsizetype> made;
    m_cutsMade = &made;
    m_editOpen = true;
    QTextCursor edit(document());
    for (QTextBlock b = document()->findBlock(int(from)); b.isValid() && b.position() <= c.position(); b = b.next())
        cutIfLong(edit, b);
    m_editOpen = false;
    m_cutsMade = nullptr;
    if (breaksKnown)
        m_pastedBreaks = std::move(made);
    c.endEditBlock();
    m_pastedBreaks.reset();
    setTextCursor(c);
    ensureCursorVisible();
}
