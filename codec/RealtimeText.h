#pragma once
// Following the send area edit by edit, so that a real-time send takes exactly the
// characters added since the last one.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One contiguous change of a text: `removed` UTF-16 units at `pos` of the old text were
// replaced by `added` units at `pos` of the new one.
struct TextEdit {
    qsizetype pos = 0;
    qsizetype removed = 0;
    qsizetype added = 0;
    bool operator==(const TextEdit &) const = default;
};

// The smallest single change that turns `before` into `after`. Where several such changes
// are equally small (repeated characters), the one whose new text ends at `caret` (the
// caret position after the edit, as typing and pasting leave it) is taken. A change never
// splits a surrogate pair.
TextEdit findEdit(const QString &before, const QString &after, qsizetype caret);

// The send area as the real-time send follows it: its text, and for each UTF-16 unit
// whether it has already been handed out by a real-time step.
class RealtimeText {
public:
    // Takes in one change of the area: `now` is the whole new text, `caret` the caret
    // position after the change. Characters kept keep their flag; new ones are pending.
    void follow(const QString &now, qsizetype caret);
    // The pending characters in the order they stand in the area.
    QString pending() const;
    // Marks every character of the area as handed out.
    void markSent();
    const QString &text() const { return m_text; }

private:
    QString m_text;
    QByteArray m_sent; // one flag per unit of m_text: 1 handed out, 0 pending
};
