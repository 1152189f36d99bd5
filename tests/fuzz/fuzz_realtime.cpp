// The real-time follower, fed changes by range as a text box's document reports them (the
// report widened by up to a few units on either side, as setting a whole text widens it),
// against the whole-text follower given the box's whole text after every change: the text
// followed and the characters pending agree after each change.
//
// The first byte chooses what feeds the follower: the changes read from the input (an even
// byte), or the send area's own box that holds long lines in pieces, edited by the user (an
// odd one; see boxEdits below).
//
// Each change reads: where (a byte), how many units it takes out (a byte), the text it puts
// in (over an alphabet of repeats, line breaks of every kind, blanks and no-break spaces,
// surrogate pairs and a CJK character), a byte choosing the caret (right after the new text
// mostly, anywhere otherwise), how far the report is widened on each side, and whether the
// area counts as sent after it.
#include "FuzzInput.h"
#include "support/EditScript.h"
#include "support/LongLineEditProbe.h"
#include "support/WholeTextFollower.h"

#include "codec/RealtimeText.h"
#include "platform/LongLineEdit.h"
#include "platform/TextBoxChanges.h"
#include "platform/TextBoxText.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <set>

namespace {

const std::vector<char16_t> Alphabet{u'a', u'b', u'\n', 0x2029, 0x2028, u' ', 0x00A0, 0xD83D, 0xDE00, 0x4E2D};

QString plainOf(QString raw)
{
    for (QChar &c : raw)
        c = plainChar(c);
    return raw;
}

// The two followers after a change that left `raw`: the same text, the same characters
// pending; then the area counts as sent if `sent`.
void agree(RealtimeText &byRange, WholeTextFollower &whole, const QString &raw, bool sent)
{
    FUZZ_CHECK(byRange.text() == plainOf(raw), "text \"%s\" followed as \"%s\"", visible(raw).c_str(),
               visible(byRange.text()).c_str());
    FUZZ_CHECK(byRange.pending() == whole.pending(), "text \"%s\": pending \"%s\", whole-text follower \"%s\"",
               visible(raw).c_str(), visible(byRange.pending()).c_str(), visible(whole.pending()).c_str());
    if (sent) {
        byRange.markSent();
        whole.markSent();
    }
}

QApplication *g_app = nullptr;

const std::vector<char16_t> PastedAlphabet{u'a', u'b', u'a', u'b', u' ', u'\n', u'\r', 0x2029, 0xD83D, 0xDE00, 0x4E2D};
const std::vector<char16_t> TypedAlphabet{u'a', u'b', u'c', u' '};
const std::vector<char16_t> CommittedAlphabet{u'x', 0x4E2D, 0xD83D, 0xDE01};

// The keys the user edits with, besides typing, that act on the text as on one line (not
// the ones that go by screen lines, which a break between pieces ends).
const char *const Keys[] = {"Left", "Right", "Shift+Left", "Shift+Right", "Ctrl+Left", "Ctrl+Right",
                            "Ctrl+Shift+Left", "Ctrl+Shift+Right", "Backspace", "Del", "Ctrl+Backspace",
                            "Ctrl+Del", "Return", "Shift+Return", "Ctrl+X", "Ctrl+A"};

// The send area's box, with pieces of at most 8 units (cut into about 6, none beside a break
// shorter than 2), so that a few steps reach every bound, and a box holding the same text
// whole beside it. Each step is one of: a paste, keys typed, an input method's commit, a key
// from Keys, the caret or a selection put at places of the text (on either side of a break
// there), the whole text set, undo, redo, or undo and redo at once. After each: the box's
// pieces are as it keeps them; its text, caret and selection are those of the whole box
// given the same steps (after undo or redo, which go in steps of their own, the whole box is
// given the box's text again); undo brings back a text the box held after some key, and undo then redo
// what it held before them, pieces and all; and the follower fed by the changes the box
// reports agrees with the whole-text follower.
void boxEdits(FuzzInput &in)
{
    auto box = std::make_unique<LongLineEdit>();
    LongLineEditProbe::setPieceSizes(*box, PieceSizes{8, 6, 2});
    QPlainTextEdit whole;
    // Glyphs from the widget's own font only (see fuzz_receivearea).
    QFont font = box->font();
    font.setStyleStrategy(QFont::NoFontMerging);
    box->setFont(font);
    whole.setFont(font);
    TextBoxChanges changes(box.get());
    RealtimeText byRange;
    WholeTextFollower wholeText;
    // Every text the box held, key by key.
    std::set<QString> held{QString()};
    QObject::connect(box.get(), &QPlainTextEdit::textChanged, [&] { held.insert(textBoxRawText(box.get())); });

    auto sameAsWhole = [&](const char *what) {
        FUZZ_CHECK(textBoxRawText(box.get()) == whole.document()->toRawText(), "%s: \"%s\", held whole \"%s\"", what,
                   visible(textBoxRawText(box.get())).c_str(), visible(whole.document()->toRawText()).c_str());
        const QTextCursor c = box->textCursor(), w = whole.textCursor();
        const PieceBreaks &breaks = box->pieceBreaks();
        FUZZ_CHECK(breaks.textPosition(c.anchor()) == w.anchor() && breaks.textPosition(c.position()) == w.position(),
                   "%s in \"%s\": selection %lld..%lld, held whole %d..%d", what,
                   visible(textBoxRawText(box.get())).c_str(), (long long)breaks.textPosition(c.anchor()),
                   (long long)breaks.textPosition(c.position()), w.anchor(), w.position());
    };
    auto wholeFromBox = [&] {
        whole.setPlainText(textBoxRawText(box.get()));
        QTextCursor w = whole.textCursor();
        w.setPosition(int(box->pieceBreaks().textPosition(box->textCursor().anchor())));
        w.setPosition(int(box->pieceBreaks().textPosition(box->textCursor().position())), QTextCursor::KeepAnchor);
        whole.setTextCursor(w);
    };
    auto both = [&](const QString &step) {
        runEditStep(box.get(), step);
        runEditStep(&whole, step);
    };

    for (int step = 0; step < 48 && !in.atEnd(); ++step) {
        const uint8_t what = in.byte();
        switch (what % 10) {
        case 0:
        case 1:
            both(QStringLiteral("paste:") + in.textFrom(PastedAlphabet, 14));
            sameAsWhole("paste");
            break;
        case 2:
            both(QStringLiteral("type:") + in.textFrom(TypedAlphabet, 4));
            sameAsWhole("typed");
            break;
        case 3:
            both(QStringLiteral("commit:") + in.textFrom(CommittedAlphabet, 3));
            sameAsWhole("committed");
            break;
        case 4:
        case 5: {
            const char *key = Keys[in.byte() % std::size(Keys)];
            both(QStringLiteral("key:") + QLatin1String(key));
            sameAsWhole(key);
            break;
        }
        case 6: { // a selection (or the caret) by text positions, each end on either side of a break
            const qsizetype length = textBoxLength(box.get());
            const uint8_t ends = in.byte();
            const qsizetype anchor = in.byte() % (length + 1);
            const qsizetype at = (ends & 4) ? anchor : in.byte() % (length + 1);
            const PieceBreaks &breaks = box->pieceBreaks();
            QTextCursor c = box->textCursor();
            c.setPosition(int(breaks.documentPosition(anchor, ends & 1)));
            c.setPosition(int(breaks.documentPosition(at, ends & 2)), QTextCursor::KeepAnchor);
            box->setTextCursor(c);
            QTextCursor w = whole.textCursor();
            w.setPosition(int(anchor));
            w.setPosition(int(at), QTextCursor::KeepAnchor);
            whole.setTextCursor(w);
            sameAsWhole("selected");
            break;
        }
        case 7:
            if (what & 0x10) {
                both(QStringLiteral("set:") + in.textFrom(PastedAlphabet, 24));
                sameAsWhole("set");
                break;
            }
            [[fallthrough]];
        case 8: { // undo or redo
            runEditStep(box.get(), (what & 0x20) ? QStringLiteral("key:Ctrl+Y") : QStringLiteral("key:Ctrl+Z"));
            FUZZ_CHECK(held.count(textBoxRawText(box.get())), "undo or redo gave \"%s\", never held",
                       visible(textBoxRawText(box.get())).c_str());
            wholeFromBox();
            break;
        }
        case 9: { // undo and redo at once, where there is something to undo
            if (!box->document()->isUndoAvailable())
                break;
            const QString before = textBoxRawText(box.get());
            const std::vector<qsizetype> pieces = box->pieceBreaks().positions();
            runEditStep(box.get(), QStringLiteral("key:Ctrl+Z"));
            FUZZ_CHECK(held.count(textBoxRawText(box.get())), "undo gave \"%s\", never held",
                       visible(textBoxRawText(box.get())).c_str());
            FUZZ_CHECK(LongLineEditProbe::faults(*box).isEmpty(), "after undo: %s",
                       qPrintable(LongLineEditProbe::faults(*box)));
            runEditStep(box.get(), QStringLiteral("key:Ctrl+Y"));
            FUZZ_CHECK(textBoxRawText(box.get()) == before && box->pieceBreaks().positions() == pieces,
                       "undo and redo of \"%s\" gave \"%s\"", visible(before).c_str(),
                       visible(textBoxRawText(box.get())).c_str());
            wholeFromBox();
            break;
        }
        }
        const QString raw = textBoxRawText(box.get());
        FUZZ_CHECK(LongLineEditProbe::faults(*box).isEmpty(), "\"%s\" held as \"%s\": %s", visible(raw).c_str(),
                   visible(box->document()->toRawText()).c_str(), qPrintable(LongLineEditProbe::faults(*box)));
        // As the send area follows its box.
        const qsizetype caret = textBoxCaret(box.get());
        if (const auto change = changes.take())
            byRange.follow(change->pos, change->removed, change->added, caret);
        wholeText.followRaw(raw, caret);
        agree(byRange, wholeText, raw, what & 0x80);
    }
}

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
    if (in.byte() & 1) {
        boxEdits(in);
        return 0;
    }
    RealtimeText byRange;
    WholeTextFollower whole;
    QString raw;
    while (!in.atEnd()) {
        const qsizetype pos = in.byte() % (raw.size() + 1);
        const qsizetype removed = std::min<qsizetype>(in.byte() % 8, raw.size() - pos);
        const QString added = in.textFrom(Alphabet, 12);
        raw.replace(pos, removed, added);
        const uint8_t how = in.byte();
        const qsizetype caret = (how & 7) ? pos + added.size() : how % (raw.size() + 1);
        const uint8_t widen = in.byte();
        const qsizetype from = std::max<qsizetype>(0, pos - (widen & 3));
        const qsizetype after = std::min<qsizetype>(raw.size() - pos - added.size(), (widen >> 2) & 3);
        byRange.follow(from, (pos - from) + removed + after, QStringView(raw).mid(from, pos - from + added.size() + after),
                       caret);
        whole.followRaw(raw, caret);
        agree(byRange, whole, raw, widen & 0x80);
    }
    return 0;
}
