// The receive area against the rules it follows: arrivals appended to its text, refreshes
// of the widget, the cap, the clear button, and the user's edits in the widget in between.
//
// The model keeps the logical text and what the widget shows, unit by unit, each unit
// with the logical code units it stands for. The rules:
// - The text is made of display units: CR followed by LF is one line break, a lone CR or LF
//   is one too, every other code unit is one unit. A refresh makes the widget show the whole
//   text that way: each break as one paragraph break, U+0000 as U+2400, and the document's
//   own marks (U+2029, U+FDD0, U+FDD1) as U+FFFD.
// - An arrival is appended; when the text would grow past the cap, the whole text goes
//   instead. The area is given a cap of Cap code units rather than its own 32767 (the rule is
//   the same), so that short inputs reach it, every unit shown lies within reach of an edit
//   and each step costs little. The clear button empties it. Either way the widget is rewritten at the
//   next refresh, and what the user does to the old view before then is lost.
// - Between refreshes the widget keeps what it showed; a CR it shows at its end stands for
//   the whole CR LF once an LF follows it in the text (it has come, or an edit took out what
//   lay between them), since the two are one break.
// - The user edits what the widget shows: a stretch of units is replaced by what is typed,
//   each typed break (Enter, or a pasted line separator) being CR LF. The text changes in
//   the same way, and the units keep standing for what they stood for (a CR and an LF
//   brought together by an edit still show as two breaks until the next refresh). Then the
//   cap applies.
#include "FuzzInput.h"

#include "tests/support/ReceiveAreaProbe.h"
#include "transfer/ReceiveArea.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {

constexpr qsizetype Cap = 64;
constexpr char16_t Break = 0x2029; // a paragraph break in the document's raw text
constexpr char16_t TypedBreak = 0xFFFF; // in a typed text: the Enter key
constexpr char16_t TypedLineBreak = 0x2028; // in a typed text: a line break inside a paragraph

// The model's own loops run over texts of up to 32767 units at every step: coverage of them
// would tell the fuzzer nothing about the code and slow it down many times.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)

struct Unit {
    qsizetype start, end; // the logical code units [start, end)
};

std::vector<Unit> unitsOf(const QString &text)
{
    std::vector<Unit> units;
    units.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype start = i;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        units.push_back({start, i + 1});
    }
    return units;
}

QChar Shown(const QString &text, const Unit &u)
{
    const char16_t c = text[u.start].unicode();
    if (c == u'\r' || c == u'\n')
        return QChar(Break);
    if (c == 0)
        return QChar(0x2400);
    if (c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
        return QChar(0xFFFD);
    return QChar(c);
}

// A unit the widget shows: the logical code units [start, end) and how it looks.
struct ViewUnit {
    qsizetype start, end;
    QChar look;
};

struct Model {
    QString text;
    std::vector<ViewUnit> view; // what the widget shows, unit by unit
    bool stale = false;         // the widget is to be rewritten whole

    qsizetype viewEnd() const { return view.empty() ? 0 : view.back().end; }
    QString looks() const
    {
        QString v;
        for (const ViewUnit &u : view)
            v += u.look;
        return v;
    }
    void empty()
    {
        text.clear();
        view.clear();
        stale = true;
    }
    void append(const QString &t)
    {
        if (text.size() + t.size() > Cap) {
            empty();
            return;
        }
        // An LF right after a CR that the widget shows at its end completes that break.
        if (!stale && !view.empty() && viewEnd() == text.size() && t.startsWith(u'\n')
            && view.back().end - view.back().start == 1 && text[view.back().start] == u'\r')
            ++view.back().end;
        text += t;
    }
    void refresh()
    {
        view.clear();
        view.reserve(size_t(text.size()));
        for (const Unit &u : unitsOf(text))
            view.push_back({u.start, u.end, Shown(text, u)});
        stale = false;
    }
    // The user replaced the units [a, b) of the view by `typed`: each element one unit of
    // logical text and its look.
    void edit(qsizetype a, qsizetype b, const std::vector<std::pair<QString, QChar>> &typed)
    {
        if (stale)
            return;
        if (!view.empty() && view.back().end - view.back().start == 1 && text[view.back().start] == u'\r'
            && viewEnd() < text.size() && text[viewEnd()] == u'\n')
            ++view.back().end;
        const auto at = [&](qsizetype p) { return p < qsizetype(view.size()) ? view[size_t(p)].start : viewEnd(); };
        const qsizetype from = at(a), to = at(b);
        std::vector<ViewUnit> units(view.begin(), view.begin() + a);
        QString put;
        for (const auto &[logical, look] : typed) {
            units.push_back({from + put.size(), from + put.size() + logical.size(), look});
            put += logical;
        }
        const qsizetype delta = put.size() - (to - from);
        for (size_t k = size_t(b); k < view.size(); ++k)
            units.push_back({view[k].start + delta, view[k].end + delta, view[k].look});
        text.replace(from, to - from, put);
        view = std::move(units);
        if (text.size() > Cap)
            empty();
    }
};

#pragma clang attribute pop

const std::vector<char16_t> ArrivalAlphabet = {u'a', u'b', u'\r', u'\n', u'\r', u'\n', 0, 0x2029, 0x2028, 0x4E2D,
                                               0xFDD0, u' ', 0xD83D, 0xDE00};
const std::vector<char16_t> TypedAlphabet = {u'x', u'y', 0x4E2D, TypedBreak, TypedBreak, TypedLineBreak};

QApplication *g_app = nullptr;

QString rawView(QPlainTextEdit *edit) { return edit->document()->toRawText(); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: its font caches then stay in use rather than leak.
    g_app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    // One widget for all inputs (making one costs more than most inputs); each input gets an
    // area of its own, which starts by emptying the widget.
    static QPlainTextEdit *edit = [] {
        auto *e = new QPlainTextEdit;
        // Glyphs only from the widget's own font: what the model checks is the document's text,
        // and looking for another font for each character the font lacks (CJK, U+2400, the
        // emoji) allocates anew at every input, which makes libFuzzer scan the whole heap for
        // leaks after each one.
        QFont font = e->font();
        font.setStyleStrategy(QFont::NoFontMerging);
        e->setFont(font);
        return e;
    }();
    auto area = std::make_unique<ReceiveArea>(edit);
    ReceiveAreaProbe::setCap(*area, Cap);
    // As the main window does: the cap applies after each edit of the user's.
    QObject::connect(area.get(), &ReceiveArea::edited, area.get(), [&] { area->applyCap(); });
    Model model;

    for (int step = 0; step < 64 && !in.atEnd(); ++step) {
        switch (in.byte() % 7) {
        case 0:
        case 1: { // an arrival
            const QString t = in.textFrom(ArrivalAlphabet, 6);
            area->append(t);
            area->applyCap();
            model.append(t);
            break;
        }
        case 2: // a refresh
            area->flush();
            model.refresh();
            FUZZ_CHECK(!ReceiveAreaProbe::refreshPending(*area), "a refresh is still due after a refresh");
            FUZZ_CHECK(rawView(edit) == model.looks(), "after a refresh the widget shows \"%s\", want \"%s\"",
                       visible(rawView(edit)).c_str(), visible(model.looks()).c_str());
            break;
        case 3:
        case 4: { // the user replaces or deletes a stretch of what is shown
            const QString before = rawView(edit);
            const qsizetype n = before.size();
            const qsizetype a = in.byte() % (n + 1);
            const qsizetype b = a + in.byte() % (n - a + 1);
            const QString keys = in.textFrom(TypedAlphabet, 3);
            QTextCursor c(edit->document());
            c.setPosition(int(a));
            c.setPosition(int(b), QTextCursor::KeepAnchor);
            if (keys.isEmpty())
                c.removeSelectedText();
            std::vector<std::pair<QString, QChar>> typed;
            for (QChar k : keys) {
                if (k == TypedBreak) {
                    c.insertBlock();
                    typed.push_back({QStringLiteral("\r\n"), QChar(Break)});
                } else {
                    c.insertText(QString(k));
                    typed.push_back({k == TypedLineBreak ? QStringLiteral("\r\n") : QString(k), k});
                }
            }
            model.edit(a, b, typed);
            if (!model.stale)
                FUZZ_CHECK(rawView(edit) == model.looks(), "after the edit the widget shows \"%s\", want \"%s\"",
                           visible(rawView(edit)).c_str(), visible(model.looks()).c_str());
            break;
        }
        case 5: // the clear button
            area->setText(QString());
            area->flush();
            model.empty();
            model.refresh();
            break;
        case 6: { // an arrival that brings the text up to the cap, or just past it
            const qsizetype target = Cap - 3 + in.byte() % 5;
            // Short words: a long line without a break opportunity is slow to lay out.
            const qsizetype n = qMax<qsizetype>(0, target - model.text.size());
            const QString t = QStringLiteral("yyy ").repeated(n / 4 + 1).left(n);
            area->append(t);
            area->applyCap();
            model.append(t);
            break;
        }
        }
        FUZZ_CHECK(area->text() == model.text, "step %d: text \"%s\", want \"%s\"", step,
                   visible(area->text().left(200)).c_str(), visible(model.text.left(200)).c_str());
    }
    area->flush();
    model.refresh();
    FUZZ_CHECK(rawView(edit) == model.looks(), "at the end the widget shows \"%s\", want \"%s\"",
               visible(rawView(edit).left(200)).c_str(), visible(model.looks().left(200)).c_str());
    // The widget is left as the input found it, its queued calls (the scroll bar's range,
    // say) delivered, so that the input frees what it allocated: an input that ends holding
    // more memory is run again and followed by a scan of the whole heap for leaks, which
    // costs many times the input itself.
    area.reset();
    edit->clear();
    QCoreApplication::sendPostedEvents();
    return 0;
}
