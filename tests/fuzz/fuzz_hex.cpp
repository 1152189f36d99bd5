// The hex codec against the rules it follows: the hex send parser (HexStrToBytes) and the
// hex dump line of an arrival (hexDumpLine, ByteToHex).
//
// The model of the parser: the text is accepted when it holds only hex digits (either case)
// and blanks, and every blank has an even number of digits before it (a blank never splits
// a pair); the bytes are then the digits taken two by two, a lone last digit dropped. A
// text shorter than two characters is refused as too short. Either refusal gives its one
// message and no bytes.
#include "FuzzInput.h"
#include "support/ExactCopy.h"

#include "codec/ModPubFun.h"
#include "codec/ArrivalText.h"

#include <QByteArray>
#include <QStringList>
#include <string>

namespace {

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// What the parser should give: nullopt-like flag `ok`, the bytes, and the message shown.
struct Parsed {
    bool ok = false;
    QByteArray bytes;
    QString message;
};

Parsed Model(const QString &text)
{
    Parsed p;
    if (text.size() < 2) {
        p.message = ModPubFun::MsgHexTooShort;
        return p;
    }
    std::vector<int> digits;
    for (QChar c : text) {
        const int v = hexValue(c.unicode());
        if (v >= 0) {
            digits.push_back(v);
        } else if (c != u' ' || digits.size() % 2 != 0) {
            p.message = ModPubFun::MsgHexBad;
            return p;
        }
    }
    p.ok = true;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        p.bytes.append(char(digits[i] * 16 + digits[i + 1]));
    return p;
}

QString modelUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

QString modelDumpLine(const QByteArray &bytes, int total)
{
    std::string line;
    for (int i = 0; i < total; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", unsigned(uint8_t(bytes[i])));
        line += pair;
    }
    line += "  (" + std::to_string(total) + ")\r\n";
    return QString::fromLatin1(line.c_str());
}

const std::vector<char16_t> HexAlphabet = {
    u'0', u'1', u'2', u'9', u'a', u'c', u'f', u'A', u'B', u'F', u' ', u' ', u' ', u'g', u'G', u'x',
    u'X', u'\r', u'\n', u'\t', u',', 0x3000, 0xFF21 /* full-width A */, 0xFB00 /* ff ligature */,
    0x0131 /* dotless i */, 0x00E9, 0xD83D, 0xDE00, 0x0000, u'4', u'5', u'e'};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (int v = 0; v < 256; ++v) {
        char want[3];
        std::snprintf(want, sizeof want, "%02X", unsigned(v));
        FUZZ_CHECK(ModPubFun::ByteToHex(qint16(v)) == QLatin1String(want), "ByteToHex(%d)", v);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t how = in.byte();

    // The parser: a text over hex-like characters, or any UTF-16 text.
    // The texts and bytes handed to the code are exact-size copies, so that a read past
    // their end is seen (a text the upper-casing changes leaves its copy).
    ExactCopy<QString> exactText((how & 1) ? in.restAsUtf16() : in.textFrom(HexAlphabet, 255));
    QString &text = exactText.get();
    const QString original = QString(text.constData(), text.size());
    const Parsed want = Model(original);
    qint32 count = -1;
    QString message = QStringLiteral("left from before");
    const QByteArray got = ModPubFun::HexStrToBytes(text, count, message);
    FUZZ_CHECK(got == want.bytes && count == want.bytes.size(), "text \"%s\": %d bytes, want %d",
               visible(original).c_str(), int(count), int(want.bytes.size()));
    FUZZ_CHECK(want.ok ? message.isEmpty() : message == want.message, "text \"%s\": message \"%s\"",
               visible(original).c_str(), visible(message).c_str());
    // The caller's text is left upper-cased, one character for one, and no other character
    // turns into an ASCII hex digit or blank.
    FUZZ_CHECK(text.size() == original.size(), "upper-casing changed the length");
    const QString upper = modelUpper(original);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (original[i].unicode() < 0x80)
            FUZZ_CHECK(text[i] == upper[i], "upper-casing \"%s\"", visible(original).c_str());
        else
            FUZZ_CHECK(hexValue(text[i].unicode()) < 0 && text[i] != u' ', "a non-ASCII character became hex");
    }

    // The dump line of the same bytes as an arrival, and of its first part.
    const ExactCopy<QByteArray> exactBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QByteArray &bytes = exactBytes;
    FUZZ_CHECK(hexDumpLine(bytes, qint32(size)) == modelDumpLine(bytes, int(size)), "dump line of %zu bytes", size);
    const int part = size ? int(how % (size + 1)) : 0;
    FUZZ_CHECK(hexDumpLine(bytes, part) == modelDumpLine(bytes, part), "dump line of %d of %zu bytes", part, size);
    return 0;
}
