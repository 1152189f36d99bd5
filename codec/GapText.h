#pragma once
// A text edited in place, as a text box's own copy of it: the free room of its buffer lies
// where the text was last changed, so that edits at or near one place cost what they change,
// not the length of the text (an edit elsewhere first moves the room there).
#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

class GapText {
public:
    qsizetype size() const { return qsizetype(m_buf.size()) - gap(); }
    QChar at(qsizetype i) const { return QChar(m_buf[size_t(i < m_gapStart ? i : i + gap())]); }
    // The `removed` units at `pos` give way to `added`.
    void replace(qsizetype pos, qsizetype removed, QStringView added);
    QString mid(qsizetype pos, qsizetype n) const;

private:
    qsizetype gap() const { return m_gapEnd - m_gapStart; }
    void moveGap(qsizetype pos);
    void growGap(qsizetype atLeast);

    std::vector<char16_t> m_buf;
    qsizetype m_gapStart = 0;
    qsizetype m_gapEnd = 0;
};
