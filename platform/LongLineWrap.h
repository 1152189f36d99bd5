#pragma once
// Keeps a multi-line text box quick with very long lines. A line without a break
// opportunity is laid out in a time that grows with the square of its length when lines may
// only break at word boundaries (a 1 MB hex string pasted without blanks took over a minute).
// While the box holds a run of more than LongRun characters without a blank, its lines may
// break anywhere, which lays such a line out in linear time; otherwise they break at word
// boundaries (and anywhere only within a word too long for a line), as usual.
//
// The mode is chosen before a line is laid out, however the text came in: it is the box's
// document layout, which sees every line before its first layout (setting the whole text
// lays the new line out before the document reports the change), and it follows the
// document's changes as they are reported, before their layout.
//
// Each line (block) carries whether it holds such a run, so that a change is looked at only
// where it touched the text: a run through the changed range is found within LongRun
// characters of it on either side, and a line is looked at whole only when it is new, or
// when it held a run that the change may have taken away.
#include <QPlainTextDocumentLayout>
#include <QStringView>
#include <QTextOption>

#include <memory>

class QPlainTextEdit;
class QTextBlock;

class LongLineWrap : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    // The longest run without a blank that still wraps at word boundaries.
    static constexpr qsizetype LongRun = 4096;

    // Gives the box a document laid out by a LongLineWrap, with the settings of the one it
    // had; call it before the box holds text or anything watches its document.
    static void install(QPlainTextEdit *edit);

    // Whether text holds more than LongRun characters in a row none of which is a blank.
    static bool hasLongRun(QStringView text);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    LongLineWrap(QPlainTextEdit *edit, QTextDocument *document);
    void onContentsChange(int position, int removed, int added);
    // Whether [from, to) of the block's text (offsets in the block) holds a long run, read in
    // pieces, never the whole line at once.
    bool longRunWithin(const QTextBlock &block, qsizetype from, qsizetype to) const;
    // Looks at the whole block and marks it.
    void checkWhole(const QTextBlock &block);
    void mark(const QTextBlock &block, bool longRun);
    // Breaks anywhere while any block is marked.
    void followMarks();
    void setBreakAnywhere(bool on);

    QPlainTextEdit *m_edit;
    bool m_anywhere = false;
    // How many blocks are marked as holding a long run. A mark is counted out when its block
    // goes, which is how a change that takes away a marked line is told.
    std::shared_ptr<qsizetype> m_marked = std::make_shared<qsizetype>(0);
    qsizetype m_markedSeen = 0; // the count after the last change was followed
};
