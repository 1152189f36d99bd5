#include "codec/ModPubFun.h"

#include "codec/Encoding.h"
#include "codec/AppError.h"

#include <cstring>

namespace ModPubFun {

namespace {

// Character of one nibble 0..15: '0'..'9' then 'A'..'F'.
constexpr char16_t nibbleChar(int d) { return char16_t(d < 10 ? d + 48 : d + 55); }

// Value of an upper-case hex digit, or -1 for any other character.
constexpr int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - 48;
    if (c >= u'A' && c <= u'F')
        return c - 55;
    return -1;
}

// Upper-cases in place, one character for one character (simple case mapping), so the
// text keeps its length and a non-ASCII character never turns into ASCII hex digits the
// way a full mapping would (U+FB00 "ﬀ" would become "FF").
void upperCaseInPlace(QString &text)
{
    const qsizetype n = text.size();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    // Most hex input is ASCII: look for the first character that needs changing before
    // detaching the string.
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if ((c >= u'a' && c <= u'z') || c >= 0x80)
            break;
    }
    if (i == n)
        return;
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                d[i] = char16_t(c - 32);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(c, d[i + 1]));
            if (QChar::requiresSurrogates(up)) {
                d[i] = QChar::highSurrogate(up);
                d[i + 1] = QChar::lowSurrogate(up);
            }
            ++i;
        } else {
            const char32_t up = QChar::toUpper(char32_t(c));
            if (!QChar::requiresSurrogates(up))
                d[i] = char16_t(up);
        }
    }
}

} // namespace

QString ByteToHex(qint16 value)
{
    const int v = quint8(value);
    const char16_t out[2] = {nibbleChar(v / 16), nibbleChar(v % 16)};
    return QString(reinterpret_cast<const QChar *>(out), 2);
}

qint16 HexPairToByte(QString &pair)
{
    upperCaseInPlace(pair);
    const int hi = pair.size() == 2 ? digitValue(pair.at(0).unicode()) : -1;
    const int lo = pair.size() == 2 ? digitValue(pair.at(1).unicode()) : -1;
    if (hi < 0 || lo < 0)
        throw AppError(AppErr::InvalidProcedureCall);
    return qint16(hi * 16 + lo);
}

QByteArray HexStrToBytes(QString &text, qint32 &count, QString &message)
{
    count = 0;
    message.clear();
    upperCaseInPlace(text);
    const qsizetype len = text.size();
    if (len < 2) {
        message = MsgHexTooShort;
        return {};
    }

    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    QByteArray out;
    out.resize(len / 2);
    char *dst = out.data();
    qsizetype k = 0;
    int pending = -1; // value of the first digit of a pair, -1 when none is pending
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t ch = s[i];
        const int v = digitValue(ch);
        if (v >= 0) {
            if (pending < 0) {
                pending = v;
            } else {
                dst[k++] = char(pending * 16 + v);
                pending = -1;
            }
        } else if (ch == u' ' && pending < 0) {
            continue;
        } else {
            // Any other character, or a blank splitting a pair: nothing parsed is kept.
            message = MsgHexBad;
            return {};
        }
    }
    // A lone digit at the very end is dropped without a word.
    out.truncate(k);
    count = qint32(k);
    return out;
}

qint16 CountBytes(const QString &text, qint16 mode)
{
    const qsizetype units = text.size();
    if (mode == Encoding::Unicode) {
        if (units > 16383)
            raiseOverflow();
        return qint16(units * 2);
    }

    // GB: every unit counts 1, and 1 more when its high byte is not zero (U+0100 upward).
    // Each unit counts at least 1, so a text longer than 32767 units overflows for sure.
    if (units > 32767)
        raiseOverflow();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    // Four units at a time: move each unit's high byte down into its lane's low byte and
    // add 0xFF, so that bit 8 of a lane is set exactly when the high byte was not zero;
    // those bits are summed per lane. Lanes never carry into each other: a lane holds at
    // most 0x1FE after the add, and at most 32767 / 4 in the sum.
    quint64 lanes = 0;
    for (; i + 4 <= units; i += 4) {
        quint64 w;
        std::memcpy(&w, s + i, sizeof w);
        const quint64 hi = (w >> 8) & 0x00FF00FF00FF00FFull;
        lanes += ((hi + 0x00FF00FF00FF00FFull) >> 8) & 0x0001000100010001ull;
    }
    qsizetype wide = qsizetype(lanes & 0xFFFF) + qsizetype((lanes >> 16) & 0xFFFF)
        + qsizetype((lanes >> 32) & 0xFFFF) + qsizetype(lanes >> 48);
    for (; i < units; ++i)
        wide += s[i] > 0xFF;
    const qsizetype total = units + wide;
    if (total > 32767)
        raiseOverflow();
    return qint16(total);
}

} // namespace ModPubFun
