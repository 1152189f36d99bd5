// Following the send area edit by edit.
#include "codec/RealtimeText.h"

#include <algorithm>

QChar plainChar(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xFDD0: // a frame's start and end, as a rich text document marks them
    case 0xFDD1:
        return u'\n';
    case QChar::Nbsp:
        return u' ';
    default:
        return c;
    }
}

QString sendForm(QStringView boxText)
{
    qsizetype breaks = 0;
    for (QChar c : boxText)
        breaks += plainChar(c) == u'\n';
    QString out(boxText.size() + breaks, Qt::Uninitialized);
    QChar *o = out.data();
    for (QChar c : boxText) {
        const QChar p = plainChar(c);
        if (p == u'\n')
            *o++ = u'\r';
        *o++ = p;
    }
    return out;
}

namespace {

// The smallest single change between two texts of lengths a and b, whose units `before(i)`
// and `after(i)` give, where the first `head` and the last `tail` units are already known to
// be alike; as findEdit() defines it. A scan goes past the known parts only as far as the
// texts stay alike there, and no further than the choice needs.
template <class Before, class After>
TextEdit smallestEdit(qsizetype a, qsizetype b, const Before &before, const After &after, qsizetype head,
                      qsizetype tail, qsizetype caret)
{
    const qsizetype m = std::min(a, b);
    // The common tail, up to `cap`.
    auto tailUpTo = [&](qsizetype cap) {
        qsizetype s = std::min(tail, cap);
        while (s < cap && before(a - 1 - s) == after(b - 1 - s))
            ++s;
        return s;
    };
    // Repeated characters make several changes equally small; typing and pasting leave the
    // caret right after the new text, so the change that ends there is preferred whenever the
    // texts are alike after the caret: the common head then counts no further than that
    // change's start (a head that ends sooner starts the smallest change itself).
    const qsizetype anchored = b - caret;
    const bool anchor = caret >= 0 && caret <= b && anchored <= m && tailUpTo(anchored) == anchored;
    const qsizetype limit = anchor ? m - anchored : m;
    qsizetype p = std::min(head, limit);
    while (p < limit && before(p) == after(p))
        ++p;
    qsizetype s = tailUpTo(m - p);
    if (p + s == a && p + s == b)
        return {a, 0, 0};

    // Keep surrogate pairs whole: a change that would start or end inside one takes the
    // whole pair.
    if (p > 0 && after(p - 1).isHighSurrogate())
        --p;
    if (s > 0 && after(b - s).isLowSurrogate())
        --s;
    return {p, a - p - s, b - p - s};
}

} // namespace

TextEdit findEdit(const QString &before, const QString &after, qsizetype caret)
{
    return smallestEdit(
        before.size(), after.size(), [&](qsizetype i) { return before[i]; }, [&](qsizetype i) { return after[i]; }, 0,
        0, caret);
}

void RealtimeText::follow(qsizetype pos, qsizetype removed, QStringView added, qsizetype caret)
{
    const qsizetype a = m_text.size();
    pos = std::clamp<qsizetype>(pos, 0, a);
    removed = std::clamp<qsizetype>(removed, 0, a - pos);
    const qsizetype k = added.size();
    const qsizetype b = a - removed + k;

    // The texts compared in plain form; the new one seen through the old one and the
    // reported range.
    auto before = [&](qsizetype i) { return plainChar(m_text.at(i)); };
    auto raw = [&](qsizetype i) {
        return i < pos ? m_text.at(i) : i < pos + k ? added[i - pos] : m_text.at(i - k + removed);
    };
    const TextEdit e = smallestEdit(
        a, b, before, [&](qsizetype i) { return plainChar(raw(i)); }, pos, a - pos - removed, caret);
    if (e.removed == 0 && e.added == 0)
        return;
    // What comes in is part of the reported text (as typing and pasting give it), or, where
    // repeats moved the change, read through the old text before it changes.
    if (e.pos >= pos && e.pos + e.added <= pos + k) {
        m_text.replace(e.pos, e.removed, added.mid(e.pos - pos, e.added));
    } else {
        QString in(e.added, Qt::Uninitialized);
        for (qsizetype i = 0; i < e.added; ++i)
            in[i] = raw(e.pos + i);
        m_text.replace(e.pos, e.removed, in);
    }
    takePending(e);
}

void RealtimeText::takePending(const TextEdit &e)
{
    // Runs before the change stay, cut at its start; runs after it move by what it changed
    // in length; what it added is pending.
    const qsizetype cutEnd = e.pos + e.removed;
    const qsizetype shift = e.added - e.removed;
    std::vector<Run> out;
    out.reserve(m_pending.size() + 2);
    auto add = [&](qsizetype start, qsizetype end) {
        if (start >= end)
            return;
        if (!out.empty() && out.back().end >= start)
            out.back().end = std::max(out.back().end, end);
        else
            out.push_back({start, end});
    };
    for (const Run &r : m_pending) {
        if (r.start < e.pos)
            add(r.start, std::min(r.end, e.pos));
    }
    add(e.pos, e.pos + e.added);
    for (const Run &r : m_pending) {
        if (r.end > cutEnd)
            add(std::max(r.start, cutEnd) + shift, r.end + shift);
    }
    m_pending.swap(out);
}

QString RealtimeText::pending() const
{
    QString out;
    for (const Run &r : m_pending) {
        for (qsizetype i = r.start; i < r.end; ++i) {
            const QChar c = plainChar(m_text.at(i));
            if (c == u'\n')
                out += u'\r';
            out += c;
        }
    }
    return out;
}

QString RealtimeText::text() const
{
    QString t = m_text.mid(0, m_text.size());
    std::transform(t.cbegin(), t.cend(), t.begin(), plainChar);
    return t;
}
