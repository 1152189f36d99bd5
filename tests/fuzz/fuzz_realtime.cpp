// The real-time follower, fed changes by range as a text box's document reports them (the
// report widened by up to a few units on either side, as setting a whole text widens it),
// against the whole-text follower given the box's whole text after every change: the text
// followed and the characters pending agree after each change.
//
// Each change reads: where (a byte), how many units it takes out (a byte), the text it puts
// in (over an alphabet of repeats, line breaks of every kind, blanks and no-break spaces,
// surrogate pairs and a CJK character), a byte choosing the caret (right after the new text
// mostly, anywhere otherwise), how far the report is widened on each side, and whether the
// area counts as sent after it.
#include "FuzzInput.h"
#include "support/WholeTextFollower.h"

#include "codec/RealtimeText.h"

#include <QString>
#include <algorithm>

namespace {

const std::vector<char16_t> Alphabet{u'a', u'b', u'\n', 0x2029, 0x2028, u' ', 0x00A0, 0xD83D, 0xDE00, 0x4E2D};

QString plainOf(QString raw)
{
    for (QChar &c : raw)
        c = plainChar(c);
    return raw;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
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
        whole.follow(plainOf(raw), caret);
        FUZZ_CHECK(byRange.text() == plainOf(raw), "text \"%s\" followed as \"%s\"", visible(raw).c_str(),
                   visible(byRange.text()).c_str());
        FUZZ_CHECK(byRange.pending() == whole.pending(), "text \"%s\": pending \"%s\", whole-text follower \"%s\"",
                   visible(raw).c_str(), visible(byRange.pending()).c_str(), visible(whole.pending()).c_str());
        if (widen & 0x80) {
            byRange.markSent();
            whole.markSent();
        }
    }
    return 0;
}
