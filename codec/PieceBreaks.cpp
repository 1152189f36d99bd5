// The breaks between the pieces of a text box's long lines.
#include "codec/PieceBreaks.h"

#include <algorithm>
#include <iterator>

// Keeps break positions in a rising vector and finds by binary search how many precede a place;
// that count converts between document and text positions. Each document edit goes through
// replace() before add() records breaks at the resulting positions.
void PieceBreaks::replace(qsizetype pos, qsizetype removed, qsizetype added)
{
    const auto from = std::lower_bound(m_at.begin(), m_at.end(), pos);
    // A break exactly at pos + removed survives: with breaks 5, 9, 12, replacing 4 units at 5 by 1
    // leaves 6, 9.
    const auto to = std::lower_bound(from, m_at.end(), pos + removed);
    const qsizetype shift = added - removed;
    for (auto i = to; i != m_at.end(); ++i)
        *i += shift;
    m_at.erase(from, to);
}

void PieceBreaks::add(const std::vector<qsizetype> &rising)
{
    if (rising.empty())
        return;
    const auto middle = m_at.insert(m_at.end(), rising.begin(), rising.end());
    // Merging needs both halves rising already.
    std::inplace_merge(m_at.begin(), middle, m_at.end());
}

qsizetype PieceBreaks::before(qsizetype pos) const
{
    return qsizetype(std::lower_bound(m_at.begin(), m_at.end(), pos) - m_at.begin());
}

bool PieceBreaks::isBreak(qsizetype pos) const { return std::binary_search(m_at.begin(), m_at.end(), pos); }

qsizetype PieceBreaks::documentPosition(qsizetype pos, bool afterBreaks) const
{
    // The i-th break (from 0) stands at text position m_at[i] - i, which rises with i.
    qsizetype lo = 0, hi = count();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        const qsizetype at = m_at[size_t(mid)] - mid;
        // With breaks 3 and 7, text position 6 gives 7 before the break and 8 after it.
        if (afterBreaks ? at <= pos : at < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return pos + lo;
}

QString PieceBreaks::without(QStringView units, qsizetype start) const
{
    auto i = std::lower_bound(m_at.begin(), m_at.end(), start);
    const auto end = std::lower_bound(i, m_at.end(), start + units.size());
    if (i == end)
        return units.toString();
    QString out;
    out.reserve(units.size() - qsizetype(std::distance(i, end)));
    qsizetype from = 0;
    for (; i != end; ++i) {
        out += units.mid(from, *i - start - from);
        // Steps over the break's own unit.
        from = *i - start + 1;
    }
    out += units.mid(from);
    return out;
}

PieceBreaks::TextChange PieceBreaks::textChange(qsizetype head, qsizetype tail, qsizetype length,
                                                qsizetype textBefore) const
{
    const qsizetype textHead = head - before(head);
    const qsizetype textTail = tail - (count() - before(length - tail));
    // The breaks must already match the changed document: a break put at 4 into 10 units (head 4,
    // tail 6, length 11) gives 0 removed, 0 added.
    return {textHead, textBefore - textHead - textTail, length - count() - textHead - textTail};
}
