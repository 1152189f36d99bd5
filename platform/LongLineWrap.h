#pragma once
// Keeps a multi-line text box quick with very long lines. A line without a break
// opportunity is laid out in a time that grows with the square of its length when lines may
// only break at word boundaries (a 1 MB hex string pasted without blanks took over a minute).
// While the box holds a run of more than LongRun characters without a blank, its lines may
// break anywhere, which lays such a line out in linear time; otherwise they break at word
// boundaries (and anywhere only within a word too long for a line), as usual.
#include <QObject>
#include <QStringView>
#include <QTextOption>

class QPlainTextEdit;

class LongLineWrap : public QObject {
    Q_OBJECT
public:
    // The longest run without a blank that still wraps at word boundaries.
    static constexpr qsizetype LongRun = 4096;

    // Watches the box's document from now on; owned by the box.
    static void install(QPlainTextEdit *edit);

    // Whether text holds more than LongRun characters in a row none of which is a blank.
    static bool hasLongRun(QStringView text);

private:
    explicit LongLineWrap(QPlainTextEdit *edit);
    void onContentsChange(int position, int removed, int added);
    bool documentHasLongRun() const;
    void setBreakAnywhere(bool on);

    QPlainTextEdit *m_edit;
    bool m_anywhere = false;
};
