// Following the send area edit by edit.
#include "codec/RealtimeText.h"

#include <algorithm>
#include <optional>

TextEdit findEdit(const QString &before, const QString &after, qsizetype caret)
{
    const qsizetype a = before.size();
    const qsizetype b = after.size();
    const qsizetype m = std::min(a, b);

    qsizetype prefix = 0;
    while (prefix < m && before[prefix] == after[prefix])
        ++prefix;
    if (prefix == a && prefix == b)
        return {a, 0, 0};
    // The longest common tail that fits beside the whole common head, and the longest
    // common tail of all.
    auto tail = [&](qsizetype cap) {
        qsizetype s = 0;
        while (s < cap && before[a - 1 - s] == after[b - 1 - s])
            ++s;
        return s;
    };
    qsizetype p = prefix;
    qsizetype s = tail(m - prefix);

    // Repeated characters make several changes equally small; typing and pasting leave
    // the caret right after the new text, so prefer the change that ends there.
    const qsizetype anchored = b - caret;
    if (caret >= 0 && caret <= b && anchored <= m && anchored <= tail(m)) {
        const qsizetype p1 = std::min(prefix, m - anchored);
        if (p1 + anchored == p + s) {
            p = p1;
            s = anchored;
        }
    }

    // Keep surrogate pairs whole: a change that would start or end inside one takes the
    // whole pair.
    if (p > 0 && after[p - 1].isHighSurrogate())
        --p;
    if (s > 0 && after[b - s].isLowSurrogate())
        --s;
    return {p, a - p - s, b - p - s};
}

void RealtimeText::follow(const QString &now, qsizetype caret)
{
    const TextEdit e = findEdit(m_text, now, caret);
    if (e.removed == 0 && e.added == 0)
        return;
    m_sent.remove(e.pos, e.removed);
    m_sent.insert(e.pos, QByteArray(e.added, '\0'));
    m_text = now;
}

QString RealtimeText::pending() const
{
    QString out;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (!m_sent[i])
            out += m_text[i];
    }
    return out;
}

void RealtimeText::markSent() { m_sent.fill('\1'); }
