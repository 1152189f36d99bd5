#pragma once
// The receive area behind TxtRecv: the text as the program sees it, kept apart from the
// widget that shows it.
//
// The logical text holds CR LF as two code units, exactly what arrived; its length is
// what the 32767-unit cap is decided on. The widget is brought up to date at most once
// per frame: whatever was appended since the last refresh goes in as one insertion at the
// end, and after an emptying the widget is rewritten once. A text widget holds CR LF as one
// paragraph break, so the widget's character count is not the text's length; the area maps
// between the two, also when the user types into the widget.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <vector>

class QPlainTextEdit;

class ReceiveArea : public QObject {
    Q_OBJECT
    // Reads the refresh state for the tests and benchmarks, and gives a fuzzer a smaller cap
    // (tests/support/ReceiveAreaProbe.h).
    friend struct ReceiveAreaProbe;

public:
    // The longest text the area holds, in UTF-16 code units.
    static constexpr qsizetype Cap = 32767;
    // Time between widget refreshes while text keeps coming (about one frame), and the most
    // it grows to while the widget is slow to write.
    static constexpr int RefreshMs = 16;
    static constexpr int MaxRefreshMs = 100;

    // Takes over the widget's content; the area starts empty.
    explicit ReceiveArea(QPlainTextEdit *edit, QObject *parent = nullptr);

    // The logical text and its length in UTF-16 code units.
    const QString &text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }

    // Appends at the end. When the result would be longer than Cap the whole content goes
    // instead, the new text included, as the cap would do right after.
    void append(const QString &text);
    // How many code units can still be appended without going past Cap.
    qsizetype room() const { return m_cap - m_text.size(); }
    // What Append does with a text longer than room(), for a text never built.
    void overflow();
    // Replaces the whole text.
    void setText(const QString &text);
    // Empties the area when its text is longer than Cap; returns whether it did.
    bool applyCap();

    // Brings the widget up to date at once (otherwise it follows within one frame).
    void flush();
    // Runs with every refresh, after the widget has been written: what is shown next to the
    // area (a count, say) then follows in the same frame rather than once per arrival.
    void setRefreshHook(std::function<void()> hook) { m_hook = std::move(hook); }

    QPlainTextEdit *edit() const { return m_edit; }

    // How a piece of logical text looks in the widget, one display unit per code unit except
    // that CR LF, a lone CR and a lone LF each become one `lineBreak`. U+0000 is shown as
    // U+2400 SYMBOL FOR NULL; the characters a text document takes as paragraph or frame
    // marks (U+2029, U+FDD0, U+FDD1) as U+FFFD. afterCr: the piece follows a CR already
    // shown as a break, so a leading LF completes that break and adds nothing.
    static QString displayText(QStringView logical, bool afterCr = false, QChar lineBreak = u'\n');

Q_SIGNALS:
    // The user changed the text in the widget; the logical text already follows.
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool widgetBehind() const { return m_pendingReset || m_viewDiffers || m_shownLen != m_text.size(); }
    void scheduleRefresh();
    void onContentsChange(int position, int removed, int added);

    QPlainTextEdit *m_edit;
    QTimer m_refresh;
    QString m_text;             // the logical text
    qsizetype m_shownLen = 0;   // the leading part of m_text that the widget shows
    bool m_pendingReset = false; // the widget must be rewritten as a whole
    // After an edit the widget can show the text otherwise than it would be written (a CR and
    // an LF brought together still show as two breaks, a pasted line separator as itself)
    // until the next refresh rewrites it. Meanwhile the widget's raw text and, for each of its
    // units, the logical index it starts at (the last entry: the end) map further edits.
    bool m_viewDiffers = false;
    QString m_view;
    std::vector<qsizetype> m_viewAt;
    bool m_caretToEnd = false;  // the next refresh puts the caret at the end
    bool m_writing = false;     // our own writes to the widget are not user edits
    quint64 m_widgetWrites = 0;
    std::function<void()> m_hook;
    qsizetype m_cap = Cap;      // Cap; a fuzzer sets a smaller one (ReceiveAreaProbe)
};
