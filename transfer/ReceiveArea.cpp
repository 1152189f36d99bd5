#include "transfer/ReceiveArea.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t NullSymbol = 0x2400;       // SYMBOL FOR NULL
constexpr char16_t Replacement = 0xFFFD;
constexpr char16_t ParagraphMark = 0x2029;    // how a text document holds a paragraph break
constexpr char16_t LineMark = 0x2028;         // a line break inside a paragraph (Shift+Enter)

// The display of a logical text with paragraph marks for breaks (as the document's raw text
// holds them), and for each display unit the logical index it starts at; at[size] is the
// logical length.
void displayWithMap(QStringView logical, QString &shown, std::vector<qsizetype> &at)
{
    shown = ReceiveArea::displayText(logical, false, QChar(ParagraphMark));
    at.clear();
    at.reserve(size_t(shown.size()) + 1);
    for (qsizetype i = 0; i < logical.size(); ++i) {
        at.push_back(i);
        if (logical[i] == Cr && i + 1 < logical.size() && logical[i + 1] == Lf)
            ++i;
    }
    at.push_back(logical.size());
}

} // namespace

QString ReceiveArea::displayText(QStringView logical, bool afterCr, QChar lineBreak)
{
    QString out;
    out.reserve(logical.size());
    qsizetype i = 0;
    if (afterCr && !logical.isEmpty() && logical[0] == Lf)
        i = 1;
    for (; i < logical.size(); ++i) {
        const char16_t c = logical[i].unicode();
        switch (c) {
        case Cr:
            if (i + 1 < logical.size() && logical[i + 1] == Lf)
                ++i;
            out += lineBreak;
            break;
        case Lf:
            out += lineBreak;
            break;
        case 0:
            out += QChar(NullSymbol);
            break;
        case ParagraphMark:
        case 0xFDD0:
        case 0xFDD1:
            out += QChar(Replacement);
            break;
        default:
            out += QChar(c);
        }
    }
    return out;
}

ReceiveArea::ReceiveArea(QPlainTextEdit *edit, QObject *parent) : QObject(parent), m_edit(edit)
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &ReceiveArea::flush);
    m_writing = true;
    m_edit->clear();
    m_writing = false;
    connect(m_edit->document(), &QTextDocument::contentsChange, this, &ReceiveArea::onContentsChange);
    m_edit->installEventFilter(this);
}

void ReceiveArea::append(const QString &text)
{
    if (text.size() > room()) {
        overflow();
        return;
    }
    m_text += text;
    m_caretToEnd = true;
    scheduleRefresh();
}

void ReceiveArea::overflow()
{
    // The cap empties the area whole, so the text need not be joined on first.
    m_text.clear();
    m_shownLen = 0;
    m_pendingReset = true;
    m_caretToEnd = true;
    scheduleRefresh();
}

void ReceiveArea::setText(const QString &text)
{
    m_text = text;
    m_shownLen = 0;
    m_pendingReset = true;
    m_caretToEnd = true;
    scheduleRefresh();
}

bool ReceiveArea::applyCap()
{
    if (m_text.size() <= m_cap)
        return false;
    setText(QString());
    return true;
}

void ReceiveArea::scheduleRefresh()
{
    if (!m_refresh.isActive())
        m_refresh.start();
}

void ReceiveArea::flush()
{
    m_refresh.stop();
    if (!widgetBehind() && !m_caretToEnd)
        return;
    QElapsedTimer cost;
    cost.start();
    m_writing = true;
    if (widgetBehind()) {
        QTextDocument *doc = m_edit->document();
        // The area's own writes never enter the undo history, which would otherwise grow
        // with every refresh.
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        if (m_pendingReset || m_viewDiffers) {
            const int caret = m_edit->textCursor().position();
            m_edit->setPlainText(displayText(m_text));
            if (!m_caretToEnd) {
                QTextCursor c = m_edit->textCursor();
                c.setPosition(qMin(caret, doc->characterCount() - 1));
                m_edit->setTextCursor(c);
            }
        } else {
            const bool afterCr = m_shownLen > 0 && m_text.at(m_shownLen - 1) == Cr;
            QTextCursor c(doc);
            c.movePosition(QTextCursor::End);
            c.insertText(displayText(QStringView(m_text).mid(m_shownLen), afterCr));
        }
        doc->setUndoRedoEnabled(undo);
        m_shownLen = m_text.size();
        m_pendingReset = false;
        m_viewDiffers = false;
        m_view.clear();
        m_viewAt.clear();
        ++m_widgetWrites;
        // A long paragraph is laid out again as a whole at every write; while that is dear,
        // writes come less often, so that they never take more than a quarter of the time.
        m_refresh.setInterval(int(qBound(qint64(RefreshMs), 4 * cost.elapsed(), qint64(MaxRefreshMs))));
    }
    if (m_caretToEnd) {
        // The caret rests at the end and the view follows it to the newest data.
        m_edit->moveCursor(QTextCursor::End);
        m_caretToEnd = false;
    }
    m_writing = false;
    if (m_hook)
        m_hook();
}

void ReceiveArea::onContentsChange(int position, int removedCount, int addedCount)
{
    // While a rewrite is pending the widget no longer mirrors the text; the rewrite will
    // replace whatever it shows.
    if (m_writing || m_pendingReset)
        return;
    // An LF that came after a CR already shown completes the break the widget shows: the
    // user's edit takes that break as the whole CR LF.
    if (m_shownLen > 0 && m_shownLen < m_text.size() && m_text.at(m_shownLen - 1) == Cr
        && m_text.at(m_shownLen) == Lf)
        ++m_shownLen;
    const QString now = m_edit->document()->toRawText();
    QString before;
    std::vector<qsizetype> at;
    if (m_viewDiffers) {
        before = m_view;
        at = m_viewAt;
        at.back() = m_shownLen;
    } else {
        displayWithMap(QStringView(m_text).left(m_shownLen), before, at);
    }
    // The changed stretch. Where the document's report of it fits the two texts it is taken
    // as it stands, so that a break typed over a break of another kind still counts as typed.
    // Otherwise what lies before the reported position is unchanged, and the longest common
    // tail is unchanged too; the position settles which of two equal neighbours (two breaks
    // of different kinds, say) the user took out.
    qsizetype head = 0;
    qsizetype tail = 0;
    const bool reportFits = position >= 0 && removedCount >= 0 && addedCount >= 0
        && (removedCount > 0 || addedCount > 0) && position + removedCount <= before.size()
        && position + addedCount <= now.size() && before.size() - removedCount == now.size() - addedCount
        && QStringView(before).left(position) == QStringView(now).left(position)
        && QStringView(before).mid(position + removedCount) == QStringView(now).mid(position + addedCount);
    if (reportFits) {
        head = position;
        tail = before.size() - position - removedCount;
    } else {
        if (now == before)
            return;
        const qsizetype limit = qMin<qsizetype>(qMax(position, 0), qMin(before.size(), now.size()));
        while (head < limit && before[head] == now[head])
            ++head;
        while (tail < before.size() - head && tail < now.size() - head
               && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
    }

    // What the user put in: every break typed is CR LF; everything else as it stands.
    QString typed;
    const QStringView added = QStringView(now).mid(head, now.size() - tail - head);
    typed.reserve(added.size());
    for (QChar c : added) {
        if (c.unicode() == ParagraphMark || c.unicode() == LineMark)
            typed += QStringLiteral("\r\n");
        else
            typed += c;
    }
    const qsizetype from = at[size_t(head)];
    const qsizetype to = at[size_t(before.size() - tail)];
    const qsizetype delta = typed.size() - (to - from);
    m_text.replace(from, to - from, typed);
    m_shownLen += delta;

    // An edit can bring a CR and an LF that were shown as two breaks side by side (as one
    // text they make one break), or put in a line separator: the widget is rewritten to show
    // the text as it now is, and until then further edits are mapped on what it shows.
    if (displayText(QStringView(m_text).left(m_shownLen), false, QChar(ParagraphMark)) != now) {
        std::vector<qsizetype> map;
        map.reserve(size_t(now.size()) + 1);
        map.insert(map.end(), at.begin(), at.begin() + head);
        qsizetype pos = from;
        for (QChar c : added) {
            map.push_back(pos);
            pos += (c.unicode() == ParagraphMark || c.unicode() == LineMark) ? 2 : 1;
        }
        for (qsizetype k = before.size() - tail; k <= before.size(); ++k)
            map.push_back(at[size_t(k)] + delta);
        m_view = now;
        m_viewAt = std::move(map);
        m_viewDiffers = true;
        scheduleRefresh();
    } else if (m_viewDiffers) {
        m_viewDiffers = false;
        m_view.clear();
        m_viewAt.clear();
    }
    Q_EMIT edited();
}

bool ReceiveArea::eventFilter(QObject *watched, QEvent *event)
{
    // Shift+Enter would put a line break inside a paragraph; in this area every break the
    // user types is an ordinary one (CR LF in the text).
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ShiftModifier)) {
            QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier, key->text(),
                            key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(m_edit, &plain);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
