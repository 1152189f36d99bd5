#pragma once
// Where a text box holds a long line in pieces: the positions, in its document, of the block
// breaks it put between the pieces. Those breaks are not part of the text: the text is the
// document's own units with them left out, and a position in the text is a position in the
// document less the breaks before it. Both sides of such a break are the same place in the
// text.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

class PieceBreaks {
public:
    // One change of the text: `removed` units at `pos` gave way to `added` units.
    struct TextChange {
        qsizetype pos = 0;
        qsizetype removed = 0;
        qsizetype added = 0;
        bool operator==(const TextChange &) const = default;
    };

    // The document changed: `removed` units at `pos` gave way to `added` units. The breaks
    // among the removed units go, the breaks after them move.
    void replace(qsizetype pos, qsizetype removed, qsizetype added);
    // Breaks that now stand at these document positions (rising, none of them a break yet).
    void add(const std::vector<qsizetype> &rising);
    void clear() { m_at.clear(); }

    qsizetype count() const { return qsizetype(m_at.size()); }
    const std::vector<qsizetype> &positions() const { return m_at; }
    // How many breaks stand before document position `pos`.
    qsizetype before(qsizetype pos) const;
    // Whether the unit at document position `pos` is such a break.
    bool isBreak(qsizetype pos) const;
    // The text position of document position `pos`.
    qsizetype textPosition(qsizetype pos) const { return pos - before(pos); }
    // The document position of text position `pos`: before the breaks that stand there, or
    // after them.
    qsizetype documentPosition(qsizetype pos, bool afterBreaks) const;
    // `units`, the document's units from position `start` on, with the breaks among them
    // left out.
    QString without(QStringView units, qsizetype start) const;
    // A change of the document in its text's terms: the document's first `head` and last
    // `tail` units are as they were, it now holds `length` units, its text held `textBefore`
    // units before the change.
    TextChange textChange(qsizetype head, qsizetype tail, qsizetype length, qsizetype textBefore) const;

private:
    std::vector<qsizetype> m_at; // rising
};
