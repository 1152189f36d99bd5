// The two arrival decoders, the byte count of a text and the traffic totals, against the
// rules they follow.
//
// Models:
// - Unicode: byte 2k is the low and byte 2k+1 the high byte of code unit k; a final odd
//   byte gives nothing; zero bytes stay.
// - GB: every zero byte becomes 0x01, then the bytes are read as GB18030. The model reads
//   them with the C library's own converter (iconv); where that converter takes the whole
//   arrival as well-formed, the texts must agree (up to the codes on which the editions of
//   GB18030 differ). An arrival may end in the middle of a character: its bytes there
//   are read as broken off, the first as one U+FFFD and each after it as itself when it is
//   ASCII (a four-byte character's digit) and as one U+FFFD otherwise. Always: no U+0000
//   comes out, and bytes below 0x80 read as themselves.
// - Each arrival is decoded by itself: what came before changes nothing.
// - The text built only when it fits a room is the full text, and fits as the full one does.
// - Byte count: the text's UTF-16LE bytes, an even-numbered byte counting 1 and an odd one
//   1 when it is not zero (GB), or 2 per code unit (Unicode); past 32767 it is an overflow.
// - Totals: a sum that stays within 32 bits is taken; any other leaves the total as it was
//   and is an overflow.
#include "FuzzInput.h"
#include "support/ExactCopy.h"

#include "transfer/Totals.h"
#include "codec/AppError.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"

#include <QByteArray>
#include <QString>
#include <QList>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

QString modelUnicode(const QByteArray &b)
{
    QString t;
    for (qsizetype k = 0; k + 1 < b.size(); k += 2)
        t += QChar(char16_t(uint8_t(b[k]) | (uint8_t(b[k + 1]) << 8)));
    return t;
}

// The C library's reading of GB18030, with an unfinished character at the end read as
// broken off; nothing when it finds the bytes ill-formed elsewhere.
std::optional<QString> modelGb(const QByteArray &arrival)
{
    static iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    FUZZ_CHECK(cd != iconv_t(-1), "no GB18030 converter in the C library");
    QByteArray in = arrival;
    for (char &c : in)
        if (c == 0)
            c = 1;
    QByteArray out(in.size() * 4 + 4, '\0');
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool failed = iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1);
    const int why = errno;
    if ((failed && why != EINVAL) || (!failed && srcLeft != 0))
        return std::nullopt;
    // EINVAL: the bytes end in the middle of a character (at most three bytes of it).
    if (failed && srcLeft > 3)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(dstLeft));
    QString text = modelUnicode(out);
    // Broken off: the first byte is no character; the bytes after it are read again from
    // there, and no more than a digit and one more byte follow it, so each is ASCII or alone.
    for (size_t k = 0; failed && k < srcLeft; ++k) {
        const uint8_t b = uint8_t(src[k]);
        text += k > 0 && b < 0x80 ? QChar(char16_t(b)) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

bool privateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// The editions of GB18030 differ on a few codes: an older one maps them into the private use
// area, a newer one onto the characters since added to Unicode. Either reading is right.
bool sameGb(const QString &gotText, const QString &wantText)
{
    const QList<uint> got = gotText.toUcs4(), want = wantText.toUcs4();
    if (got.size() != want.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && !privateUse(got[i]) && !privateUse(want[i]))
            return false;
    return true;
}

// The text built only when it fits is the full text, and fits exactly when the full one
// does, for rooms at, just under and just over its length and one from the input.
void checkWithin(const QByteArray &arrival, qint16 mode, qsizetype room)
{
    const QString full = Encoding::decodeArrival(arrival, mode);
    for (qsizetype r : {full.size() - 1, full.size(), full.size() + 1, room}) {
        const std::optional<QString> within = Encoding::decodeArrivalWithin(arrival, mode, r);
        FUZZ_CHECK(within.has_value() == (full.size() <= r) && (!within || *within == full),
                   "arrival of %d bytes in mode %d, room %d: not as the full text of %d units", int(arrival.size()),
                   mode, int(r), int(full.size()));
    }
}

void checkGb(const QByteArray &arrival, const QString &got)
{
    FUZZ_CHECK(!got.contains(QChar(0)), "GB decoding gave U+0000");
    bool ascii = true;
    for (char c : arrival)
        ascii = ascii && uint8_t(c) < 0x80;
    if (ascii) {
        QByteArray want = arrival;
        want.replace('\0', '\x01');
        FUZZ_CHECK(got == QString::fromLatin1(want), "ASCII arrival decoded as \"%s\"", visible(got).c_str());
    }
    if (const std::optional<QString> want = modelGb(arrival))
        FUZZ_CHECK(sameGb(got, *want), "GB arrival of %d bytes: \"%s\", want \"%s\"", int(arrival.size()),
                   visible(got).c_str(), visible(*want).c_str());
}

std::optional<int> modelCount(const QString &text, qint16 mode)
{
    long n = 0;
    for (QChar c : text) {
        const uint8_t high = uint8_t(c.unicode() >> 8); // the odd-numbered byte of the unit
        n += mode == Encoding::Unicode ? 2 : 1 + (high != 0);
    }
    if (n > 32767)
        return std::nullopt;
    return int(n);
}

void checkCount(const QString &text, qint16 mode)
{
    const std::optional<int> want = modelCount(text, mode);
    try {
        const int got = ModPubFun::CountBytes(text, mode);
        FUZZ_CHECK(want && got == *want, "count of %d units in mode %d: %d", int(text.size()), mode, got);
    } catch (const AppError &e) {
        FUZZ_CHECK(!want && e.Number == AppErr::Overflow, "count of %d units in mode %d failed (%d)",
                   int(text.size()), mode, e.Number);
    }
}

void checkTotal(qint32 total, qint64 n)
{
    const qint64 sum = qint64(total) + n;
    const bool fits = sum >= -2147483648LL && sum <= 2147483647LL;
    qint32 t = total;
    try {
        addToTotal(t, n);
        FUZZ_CHECK(fits && t == qint32(sum), "%d + %lld gave %d", total, (long long)n, t);
    } catch (const AppError &e) {
        FUZZ_CHECK(!fits && t == total && e.Number == AppErr::Overflow, "%d + %lld failed", total, (long long)n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t split = in.byte();
    const uint8_t repeat = in.byte();
    const uint16_t pad = in.word();
    const qint32 total = qint32(in.dword());
    const qint32 add = qint32(in.dword());
    // Every array handed to the code is an exact-size copy, so that a read past its end is
    // seen.
    const ExactCopy<QByteArray> exactRest(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data) + (size - in.left()), qsizetype(in.left())));
    const QByteArray &rest = exactRest;

    // Two arrivals, the first part and the rest, each decoded by itself in both modes;
    // the second also once more after the first, which must change nothing.
    const qsizetype cut = rest.isEmpty() ? 0 : split % (rest.size() + 1);
    const ExactCopy<QByteArray> exactFirst(rest.left(cut)), exactSecond(rest.mid(cut));
    const QByteArray &first = exactFirst, &second = exactSecond;
    for (const QByteArray *arrival : {&first, &second, &rest}) {
        const QByteArray &a = *arrival;
        FUZZ_CHECK(Encoding::decodeArrival(a, Encoding::Unicode) == modelUnicode(a), "Unicode arrival of %d bytes",
                   int(a.size()));
        checkGb(a, Encoding::decodeArrival(a, Encoding::GB));
        checkWithin(a, Encoding::GB, pad % 40000);
        checkWithin(a, Encoding::Unicode, pad % 40000);
    }
    const QString alone = Encoding::decodeArrival(second, Encoding::GB);
    (void)Encoding::decodeArrival(first, Encoding::GB);
    FUZZ_CHECK(Encoding::decodeArrival(second, Encoding::GB) == alone, "an arrival changed the next one");

    // The byte count of the decoded text, made longer by repeating it and padding it with
    // letters, so that both sides of the 32767 limit are reached.
    const QString units = modelUnicode(rest);
    QString text;
    for (int r = 0; r < (repeat & 0x3F); ++r)
        text += units;
    text += QString(pad % 34000, u'a');
    checkCount(exact(text), Encoding::GB);
    checkCount(exact(text), Encoding::Unicode);
    checkCount(exact(units), Encoding::GB);

    // The totals, with the arrival's size and with any 32-bit addition.
    checkTotal(total, qint64(size));
    checkTotal(total, add);
    return 0;
}
