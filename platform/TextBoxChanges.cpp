#include "platform/TextBoxChanges.h"

#include "platform/TextBoxText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

TextBoxChanges::TextBoxChanges(QPlainTextEdit *box, QObject *parent) : QObject(parent), m_box(box)
{
    m_length = length();
    m_takenText = 0;
    if (m_length > 0) {
        m_changed = true;
        m_head = 0;
        m_tail = 0;
    }
    // Connected to the document the box has now; the box keeps it for good.
    connect(box->document(), &QTextDocument::contentsChange, this, &TextBoxChanges::onContentsChange);
}

qsizetype TextBoxChanges::length() const { return m_box->document()->characterCount() - 1; }

void TextBoxChanges::onContentsChange(int position, int removed, int added)
{
    // The document counts its closing paragraph separator in some reports (emptying it
    // reports one more unit than the text held), so the report is taken within the text
    // before and after it.
    const qsizetype before = m_length;
    const qsizetype after = length();
    const qsizetype head = std::clamp<qsizetype>(position, 0, std::min(before, after));
    const qsizetype tail = std::max<qsizetype>(0, std::min(before - head - removed, after - head - added));
    m_head = m_changed ? std::min(m_head, head) : head;
    m_tail = m_changed ? std::min(m_tail, tail) : tail;
    m_changed = true;
    m_length = after;
}

std::optional<TextBoxChanges::Change> TextBoxChanges::take()
{
    const qsizetype now = length();
    if (!m_changed && now == m_taken)
        return std::nullopt;
    // A text whose length moved without a report is taken whole.
    if (!m_changed || now != m_length) {
        m_head = 0;
        m_tail = 0;
    }
    const qsizetype head = std::min({m_head, m_taken, now});
    const qsizetype tail = std::min({m_tail, m_taken - head, now - head});
    // The change in the box's text: a box that holds long lines in pieces leaves its breaks
    // between them out of it, around the change and in it.
    const PieceBreaks *breaks = textBoxPieceBreaks(m_box);
    Change c;
    if (breaks) {
        const PieceBreaks::TextChange t = breaks->textChange(head, tail, now, m_takenText);
        c.pos = t.pos;
        c.removed = t.removed;
    } else {
        c.pos = head;
        c.removed = m_taken - head - tail;
    }
    if (now - tail > head) {
        QTextCursor range(m_box->document());
        range.setPosition(int(head));
        range.setPosition(int(now - tail), QTextCursor::KeepAnchor);
        c.added = breaks ? breaks->without(range.selectedText(), head) : range.selectedText();
    }
    m_takenText = textBoxLength(m_box);
    m_taken = now;
    m_length = now;
    m_changed = false;
    return c;
}
