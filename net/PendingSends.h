#pragma once
// The TCP sends of one sender whose end is not yet known: each send it made (its number,
// length and the name it goes by) until a link's cut covers it and tells how much of it
// went. Sends of the same length and name with numbers in a row are held as one run, so a
// repeat run that nothing else interleaves keeps one entry however long it goes on.
#include "net/SendCut.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class PendingSends {
public:
    // Sends of one name that a cut stopped short: how many, their bytes in all, and how many
    // of those went.
    struct Cut {
        QString name;
        qint64 sends = 0;
        qint64 length = 0;
        qint64 sent = 0;
        bool operator==(const Cut &) const = default;
    };

    // Send `id` (numbers grow from one add to the next), `length` bytes.
    void add(quint64 id, qint64 length, const QString &name = QString());
    // Send `id` ended otherwise (reading its file failed) and is no longer waited for.
    void remove(quint64 id);
    // The sends the cut covers are settled and leave the list. Those it stopped short come
    // back in the order they were sent, consecutive sends of one name joined into one Cut.
    QList<Cut> settle(const SendCut &cut);

    // Sends still waited for, and the entries that hold them.
    qint64 sends() const;
    qsizetype entries() const { return m_runs.size(); }

private:
    // Sends first, first + 1, ..., first + count - 1, each `length` bytes.
    struct Run {
        quint64 first = 0;
        qint64 count = 0;
        qint64 length = 0;
        QString name;
        quint64 last() const { return first + quint64(count) - 1; }
    };
    QList<Run> m_runs;
};
