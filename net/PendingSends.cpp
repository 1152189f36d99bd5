#include "net/PendingSends.h"

void PendingSends::add(quint64 id, qint64 length, const QString &name)
{
    if (id == 0 || length <= 0)
        return;
    if (!m_runs.isEmpty()) {
        Run &r = m_runs.last();
        if (r.last() + 1 == id && r.length == length && r.name == name) {
            ++r.count;
            return;
        }
    }
    m_runs.append(Run{id, 1, length, name});
}

void PendingSends::remove(quint64 id)
{
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        Run &r = m_runs[i];
        if (id < r.first || id > r.last())
            continue;
        Run after = r;
        after.first = id + 1;
        after.count = qint64(r.last() - id);
        r.count = qint64(id - r.first);
        if (after.count > 0)
            m_runs.insert(i + 1, after);
        if (m_runs[i].count == 0)
            m_runs.removeAt(i);
        return;
    }
}

QList<PendingSends::Cut> PendingSends::settle(const SendCut &cut)
{
    QList<Cut> out;
    if (cut.cutId == 0 || cut.lastId < cut.cutId)
        return out;
    QList<Run> kept;
    kept.reserve(m_runs.size() + 1);
    for (const Run &r : std::as_const(m_runs)) {
        const quint64 from = qMax(r.first, cut.cutId);
        const quint64 to = qMin(r.last(), cut.lastId);
        if (from > to) {
            kept.append(r);
            continue;
        }
        // The parts of the run on either side of the cut's sends wait on.
        if (from > r.first)
            kept.append(Run{r.first, qint64(from - r.first), r.length, r.name});
        if (to < r.last())
            kept.append(Run{to + 1, qint64(r.last() - to), r.length, r.name});

        qint64 sends = qint64(to - from) + 1;
        qint64 sent = 0;
        if (from == cut.cutId) {
            sent = cut.sentOf(from, r.length);
            // The cut's first send may have gone whole after all: then it was not cut short.
            if (sent >= r.length) {
                --sends;
                sent = 0;
            }
        }
        if (sends == 0)
            continue;
        if (!out.isEmpty() && out.last().name == r.name) {
            out.last().sends += sends;
            out.last().length += sends * r.length;
            out.last().sent += sent;
        } else {
            out.append(Cut{r.name, sends, sends * r.length, sent});
        }
    }
    m_runs = std::move(kept);
    return out;
}

qint64 PendingSends::sends() const
{
    qint64 n = 0;
    for (const Run &r : m_runs)
        n += r.count;
    return n;
}
