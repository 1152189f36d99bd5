#pragma once
// Following the send area edit by edit, so that a real-time send takes exactly the
// characters added since the last one.
#include "codec/GapText.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

// The text of a multi-line text box as the program sends it, from the box's own text: a line
// break typed or pasted into the box (a paragraph or a line separator, or a line feed) is a
// carriage return and a line feed, as in the desktop platform's text boxes the tool's users
// and their peers expect, and a no-break space a blank.
QString sendForm(QStringView boxText);
// One character of a box's text in its plain form, the one the send area is followed in:
// a line break is a line feed, a no-break space a blank.
QChar plainChar(QChar c);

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

// The send area as the real-time send follows it: its text (as the box holds it, compared in
// plain form), and which of its characters have already been handed out by a real-time step.
class RealtimeText {
public:
    // Takes in one change of the area, as its document reports it: the `removed` units at
    // `pos` of the text followed so far gave way to `added` (the box's own text); `caret`
    // is the caret position after the change. The change taken is the smallest one within
    // what was reported, chosen as findEdit() would choose it over the whole texts, so a
    // report wider than the edit (a whole text set again) changes no more than the edit.
    // Characters kept keep their flag; new ones are pending.
    void follow(qsizetype pos, qsizetype removed, QStringView added, qsizetype caret);
    // The same for a whole new text.
    void follow(const QString &now, qsizetype caret) { follow(0, size(), now, caret); }
    // The pending characters in the order they stand in the area, in the form they are sent.
    QString pending() const;
    // Marks every character of the area as handed out.
    void markSent() { m_pending.clear(); }
    // The text followed, in plain form.
    QString text() const;
    qsizetype size() const { return m_text.size(); }

private:
    struct Run {
        qsizetype start;
        qsizetype end;
    };
    void takePending(const TextEdit &e);

    GapText m_text;
    std::vector<Run> m_pending; // the pending units, in order, apart and not touching
};
