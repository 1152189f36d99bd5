#pragma once
// What changed in a multi-line text box since it was last asked: the ranges its document
// reports edit by edit, merged into one, so that a follower of the box's text reads the text
// that came in, never the whole text. A report may be wider than the edit itself (setting a
// whole text reports all of it); the follower finds the edit within it. Positions and units
// are the box's text's (textBoxRawText), which leaves out the breaks a box puts between the
// pieces of its long lines.
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <optional>

class QPlainTextEdit;

class TextBoxChanges : public QObject {
    Q_OBJECT
public:
    struct Change {
        qsizetype pos = 0;     // where the change starts
        qsizetype removed = 0; // units of the text as last taken that went
        QString added;         // the box's own text that came in their place
    };
    // Watches the box's document as it is now; a box already holding text starts with all of
    // it as the first change.
    explicit TextBoxChanges(QPlainTextEdit *box, QObject *parent = nullptr);

    // The change since the last take, or nothing if the text did not change.
    std::optional<Change> take();

private:
    void onContentsChange(int position, int removed, int added);
    qsizetype length() const;

    QPlainTextEdit *m_box;
    qsizetype m_taken = 0;  // the document's length at the last take
    qsizetype m_takenText = 0; // and its text's
    qsizetype m_length = 0; // its length after the last reported edit
    // Since the last take: whether anything changed, and how much of the head and the tail
    // of the text stayed as it was.
    bool m_changed = false;
    qsizetype m_head = 0;
    qsizetype m_tail = 0;
};
