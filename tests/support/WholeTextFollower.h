#pragma once
// The send area followed as a whole text at every change: the text as it is sent (line
// breaks as CR LF) is compared with the one before, and the smallest change between the two
// (anchored at the caret among equally small ones, surrogate pairs kept whole) decides which
// characters are new. The range-based follower must agree with it; this is the reference.
#include "codec/RealtimeText.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>

class WholeTextFollower {
public:
    // `now` and `caret` as the box shows them: plain text (one line feed a break) and the
    // caret's position in it.
    void follow(const QString &plainNow, qsizetype plainCaret)
    {
        QString now = plainNow;
        now.replace(u'\n', QStringLiteral("\r\n"));
        const qsizetype caret = plainCaret + QStringView(plainNow).left(plainCaret).count(u'\n');
        qsizetype pos = 0, removed = 0, added = 0;
        smallestChange(m_text, now, caret, pos, removed, added);
        if (removed == 0 && added == 0)
            return;
        m_sent.remove(pos, removed);
        m_sent.insert(pos, QByteArray(added, '\0'));
        m_text = now;
    }

    // The same from a box's text as its document holds it (a paragraph break U+2029), read
    // without the breaks between the pieces it may hold a long line in (textBoxRawText), and
    // the caret's position in that text (textBoxCaret).
    void followRaw(const QString &raw, qsizetype caret)
    {
        QString plain = raw;
        for (QChar &c : plain)
            c = plainChar(c);
        follow(plain, caret);
    }

    QString pending() const
    {
        QString out;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (!m_sent[i])
                out += m_text[i];
        }
        return out;
    }

    void markSent() { m_sent.fill('\1'); }

private:
    static void smallestChange(const QString &before, const QString &after, qsizetype caret, qsizetype &pos,
                               qsizetype &removed, qsizetype &added)
    {
        const qsizetype a = before.size();
        const qsizetype b = after.size();
        const qsizetype m = std::min(a, b);
        qsizetype prefix = 0;
        while (prefix < m && before[prefix] == after[prefix])
            ++prefix;
        if (prefix == a && prefix == b) {
            pos = a;
            removed = added = 0;
            return;
        }
        auto tail = [&](qsizetype cap) {
            qsizetype s = 0;
            while (s < cap && before[a - 1 - s] == after[b - 1 - s])
                ++s;
            return s;
        };
        qsizetype p = prefix;
        qsizetype s = tail(m - prefix);
        const qsizetype anchored = b - caret;
        if (caret >= 0 && caret <= b && anchored <= m && anchored <= tail(m)) {
            const qsizetype p1 = std::min(prefix, m - anchored);
            if (p1 + anchored == p + s) {
                p = p1;
                s = anchored;
            }
        }
        if (p > 0 && after[p - 1].isHighSurrogate())
            --p;
        if (s > 0 && after[b - s].isLowSurrogate())
            --s;
        pos = p;
        removed = a - p - s;
        added = b - p - s;
    }

    QString m_text;
    QByteArray m_sent;
};
