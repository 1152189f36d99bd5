#pragma once
// The sent total's account of the TCP sends counted into it since its last reset, for what a
// link's cut may take back off it: the bytes a cut says never left, as far as they were
// counted since the reset. A send taken after the reset was counted in this account alone;
// one taken before it was counted in the one before, except for the part of a file still
// going out across the reset, which counts partly in each.
#include "net/SendCut.h"

#include <QHash>
#include <QtGlobal>

class SentAccount {
public:
    // A TCP send got number `id` (0 stands for none, as after a UDP send).
    void noteTaken(quint64 id);
    // `bytes` more of file send `id` were counted.
    void noteFileCounted(quint64 id, qint64 bytes);
    // The total starts again from zero: sends taken until now belong to the old account.
    void restart();
    // What of the cut comes off the total; the sends it covers are settled.
    qint64 takeBack(const SendCut &cut);

private:
    quint64 m_lastTaken = 0;
    quint64 m_firstOfAccount = 1;     // sends from this number on were taken since the reset
    // Files taken before the reset: bytes of each counted since.
    QHash<quint64, qint64> m_filesAcross;
};
