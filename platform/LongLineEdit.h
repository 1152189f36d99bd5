#pragma once
// A multi-line text box that stays quick with very long lines. Qt lays a paragraph (a block
// of the document) out whole at every edit, so one line of millions of characters costs
// seconds a key. This box holds a line longer than PieceSizes::longest as several blocks, its
// pieces, so that an edit lays out one piece again. The breaks between pieces are the box's
// own and no part of the text: the text is read, counted, sent, copied, cut and dragged as if
// they were absent, and editing steps over them as over nothing (Left and Right, with Shift
// too, by characters or words, Backspace and Delete, by characters or words); the two sides of
// such a break are one place in the text. A break shows as the end of a screen line, so the
// line's last screen line before it may be short.
//
// Which breaks are the box's own: the box keeps their positions (pieceBreaks()), and each
// piece after the first carries, in its block format, a claim: a number that no other break of
// the box ever gets. A change its document reports leaves the breaks outside the change as they
// were; inside it, a break is the box's own when the block after it carries a claim that no
// block before it in the change carries. That is how breaks come back with undo and redo,
// which restore block formats. Any other break came from the user: a line break typed inside a
// piece makes a block with that piece's claim, which the piece itself carries before it. After
// each change the blocks it touched get the claims their breaks call for, and a piece longer
// than the longest is cut, one shorter than the shortest joined to its neighbour (and a break
// that an edit left between the halves of a surrogate pair taken out), in the same undo step
// as the change where the change is an edit block: pastes, drops, cuts, input methods and
// selections replaced are, and the box makes the edit of a key that may call for it in one
// itself. Nothing is cut, joined or claimed after an undo or a redo, which bring back a state
// the box left in line with its breaks.
#include "codec/LinePieces.h"
#include "codec/PieceBreaks.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <optional>
#include <unordered_set>
#include <vector>

class QTextCursor;

class LongLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // The box gets a document laid out by a LongLineWrap (LongLineWrap::install), its only one.
    explicit LongLineEdit(QWidget *parent = nullptr);

    const PieceBreaks &pieceBreaks() const { return m_breaks; }
    // The longest piece the box holds, the length it cuts longer lines into and the shortest
    // piece it keeps beside one of its breaks.
    const PieceSizes &pieceSizes() const { return m_sizes; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    friend struct LongLineEditProbe;

    void onContentsChange(int position, int removed, int added);
    void onContentsChanged();
    // Whether the change being reported came from undo or redo: the undo stack moved without
    // a command added to it.
    bool isUndoOrRedo();
    // Brings the blocks from the one holding `from` to the one holding `to`, with a piece on
    // either side of them, in line with the breaks: claims, then lengths; with `edgesOnly`
    // just the first and the last of them (the ones between are known to be so already).
    void reshape(qsizetype from, qsizetype to, bool edgesOnly);
    bool fixClaim(QTextCursor &edit, const QTextBlock &block, std::unordered_set<qint64> &seen);
    // Cuts the block into pieces when it is too long; returns whether it did.
    bool cutIfLong(QTextCursor &edit, const QTextBlock &block);
    // Joins the block to a neighbour across one of the box's breaks when it is too short, or
    // to the one before it when the break between them splits a surrogate pair; returns the
    // block they make, or an invalid one.
    QTextBlock joinIfDue(QTextCursor &edit, const QTextBlock &block);
    // Takes out the box's break after `head`; returns the block it makes.
    QTextBlock joinAfter(QTextCursor &edit, const QTextBlock &head);
    void openEdit(QTextCursor &edit);

    // Whether the break before the block is one of the box's own (by the positions kept).
    bool isPieceStart(const QTextBlock &block) const;
    // Whether a key or input that edits at the caret may call for pieces to be cut or joined
    // or claims to be set: `incoming` units come in, `lineBreak` when one of them is a line
    // break, `halves` when one is half of a surrogate pair, `deletes` when it deletes,
    // `wordDelete` when it may remove more than the selection and a few units.
    bool mayReshape(qsizetype incoming, bool lineBreak, bool halves, bool deletes, bool wordDelete) const;
    // The caret put on the side of the box's breaks it stands at that an edit or a move in
    // the direction given starts from.
    void stepOverBreaks(bool forward, bool keepAnchor);
    // Whether the caret's line is held in pieces.
    bool inPieces() const;
    // Where a move by words from document position `from` ends: as the box moves within one
    // line (over blanks, and over a run of separators or of other units), the line being
    // all its pieces with the breaks between them left out.
    qsizetype wordStep(qsizetype from, bool forward) const;
    qint64 newClaim() { return m_nextClaim++; }
    // The claim a block carries, 0 for none.
    static qint64 claimOf(const QTextBlock &block);

    PieceSizes m_sizes;
    PieceBreaks m_breaks;
    qint64 m_nextClaim = 1;
    // Once the box has made a break, a change may bring one back (undo), so changes are read
    // for claims; until then none can.
    bool m_claimsMade = false;
    bool m_reshaping = false;
    bool m_editOpen = false; // an edit block of the box's own is open
    // While the box pastes into a text without breaks between pieces: the breaks it made,
    // which the change's report then brings.
    std::optional<std::vector<qsizetype>> m_pastedBreaks;
    std::vector<qsizetype> *m_cutsMade = nullptr; // where the cuts of a paste are noted
    bool m_commandAdded = false;
    int m_undoSteps = 0;
    // The part of the document changed by others since it was last reshaped.
    bool m_dirty = false;
    bool m_edgesOnly = false;
    qsizetype m_dirtyFrom = 0;
    qsizetype m_dirtyTo = 0;
};
