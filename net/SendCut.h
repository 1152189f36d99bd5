#pragma once
// How a TCP link ended for what it had taken to send, when not all of it reached the system.
// Every send taken on a TCP link (SendData or SendFile) gets a number; the numbers grow over
// all links, and a link carries its sends in the order of their numbers.
#include <QList>
#include <QtGlobal>

struct SendCut {
    // The first send of the link that did not reach the system whole, the bytes of it that
    // did, and the link's last send: every send before `cutId` went whole, none after it
    // went at all.
    quint64 cutId = 0;
    qint64 cutSent = 0;
    quint64 lastId = 0;
    // Bytes that had been counted as sent (taken by SendData, or handed on from a file and
    // reported by fileSent) and never reached the system.
    qint64 dropped = 0;

    // `dropped` send by send, oldest first; a send that dropped nothing is not listed.
    struct Dropped {
        quint64 id = 0;
        qint64 bytes = 0;
    };
    QList<Dropped> droppedBySend;

    // Notes `bytes` more of send `id` as counted and never sent.
    void addDropped(quint64 id, qint64 bytes)
    {
        if (bytes <= 0)
            return;
        dropped += bytes;
        if (!droppedBySend.isEmpty() && droppedBySend.last().id == id)
            droppedBySend.last().bytes += bytes;
        else
            droppedBySend.append({id, bytes});
    }

    // How many bytes of send `id`, `length` bytes long, reached the system; -1 when this cut
    // does not touch it (it went whole, or it was not on this link).
    qint64 sentOf(quint64 id, qint64 length) const
    {
        if (id == 0 || id < cutId || id > lastId)
            return -1;
        return id == cutId ? qMin(cutSent, length) : 0;
    }
};
