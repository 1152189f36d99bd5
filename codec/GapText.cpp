// A text edited in place.
#include "codec/GapText.h"

#include <algorithm>
#include <cstring>

void GapText::moveGap(qsizetype pos)
{
    char16_t *b = m_buf.data();
    if (pos < m_gapStart) {
        const qsizetype n = m_gapStart - pos;
        std::memmove(b + m_gapEnd - n, b + pos, size_t(n) * sizeof(char16_t));
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (pos > m_gapStart) {
        const qsizetype n = pos - m_gapStart;
        std::memmove(b + m_gapStart, b + m_gapEnd, size_t(n) * sizeof(char16_t));
        m_gapStart += n;
        m_gapEnd += n;
    }
}

void GapText::growGap(qsizetype atLeast)
{
    if (gap() >= atLeast)
        return;
    // Room for the edit and an eighth of the text more (at least a little, at most 1 Mi
    // units), so that typing on needs no new buffer for a long while.
    const qsizetype text = size();
    const qsizetype room = atLeast + std::clamp<qsizetype>(text / 8, 256, qsizetype(1) << 20);
    std::vector<char16_t> grown(size_t(text + room));
    std::copy(m_buf.begin(), m_buf.begin() + m_gapStart, grown.begin());
    std::copy(m_buf.begin() + m_gapEnd, m_buf.end(), grown.begin() + m_gapStart + room);
    m_buf.swap(grown);
    m_gapEnd = m_gapStart + room;
}

void GapText::replace(qsizetype pos, qsizetype removed, QStringView added)
{
    moveGap(pos);
    m_gapEnd += removed;
    growGap(added.size());
    std::copy(added.utf16(), added.utf16() + added.size(), m_buf.begin() + m_gapStart);
    m_gapStart += added.size();
}

QString GapText::mid(qsizetype pos, qsizetype n) const
{
    QString out(n, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const qsizetype before = std::clamp<qsizetype>(m_gapStart - pos, 0, n);
    std::copy(m_buf.begin() + pos, m_buf.begin() + pos + before, o);
    std::copy(m_buf.begin() + pos + before + gap(), m_buf.begin() + pos + n + gap(), o + before);
    return out;
}
