#include "transfer/SentAccount.h"

void SentAccount::noteTaken(quint64 id) { m_lastTaken = qMax(m_lastTaken, id); }

void SentAccount::noteFileCounted(quint64 id, qint64 bytes)
{
    noteTaken(id);
    if (id == 0 || id >= m_firstOfAccount || bytes <= 0)
        return;
    m_filesAcross[id] += bytes;
}

void SentAccount::restart()
{
    m_firstOfAccount = m_lastTaken + 1;
    m_filesAcross.clear();
}

qint64 SentAccount::takeBack(const SendCut &cut)
{
    qint64 back = 0;
    for (const SendCut::Dropped &d : cut.droppedBySend) {
        if (d.id >= m_firstOfAccount) {
            back += d.bytes;
        } else if (const auto it = m_filesAcross.constFind(d.id); it != m_filesAcross.cend()) {
            // What of it never left is the last part counted: the part counted since the
            // reset, or some of it.
            back += qMin(d.bytes, it.value());
        }
    }
    for (auto it = m_filesAcross.begin(); it != m_filesAcross.end();) {
        if (it.key() >= cut.cutId && it.key() <= cut.lastId)
            it = m_filesAcross.erase(it);
        else
            ++it;
    }
    return back;
}
