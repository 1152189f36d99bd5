// The readers of typed numbers against the rules they follow: the whole-number reader, the
// remote port, the automatic send's interval and the repeat dialogs' interval and count.
//
// The model: blanks (white space) around the number are dropped; what is left is an
// optional sign (where allowed) and one or more ASCII digits 0 to 9, nothing else, with a
// magnitude of at most 2^63 - 1. Each reader then takes its own range:
//   remote port text: any 32-bit value (beyond 32 bits an error), and the socket takes
//   0..65535; automatic send interval: no sign, 0..65535; repeat interval 0..32767; repeat
//   count 1..2147483647.
#include "FuzzInput.h"
#include "support/ExactCopy.h"

#include "codec/AppError.h"
#include "codec/WholeNumber.h"
#include "dialogs/RepeatRun.h"
#include "codec/PortText.h"
#include "net/Winsock.h"

#include <QCoreApplication>
#include <optional>

namespace {

std::optional<__int128> Model(const QString &text, bool allowSign)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].isSpace())
        ++b;
    while (e > b && text[e - 1].isSpace())
        --e;
    bool negative = false;
    if (allowSign && b < e && (text[b] == u'+' || text[b] == u'-'))
        negative = text[b++] == u'-';
    if (b == e)
        return std::nullopt;
    __int128 v = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > __int128(INT64_MAX))
            return std::nullopt;
    }
    return negative ? -v : v;
}

bool inRange(const std::optional<__int128> &v, __int128 lo, __int128 hi) { return v && *v >= lo && *v <= hi; }

const std::vector<char16_t> NumberAlphabet = {
    u'0', u'1', u'2', u'3', u'5', u'6', u'9', u'0', u'7', u'4', u'8', u'+', u'-', u' ', u'\t', u'\n',
    0x3000, 0x00A0, u'.', u'e', u'x', u',', 0x0663 /* Arabic-Indic three */, 0xFF11 /* full-width one */,
    0x00B2 /* superscript two */, u'a', 0x0000, 0x2029};

Winsock *g_socket = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    g_socket = new Winsock(&app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t how = in.byte();
    // An exact-size copy, so that a read past the end of the text is seen.
    const ExactCopy<QString> exactText((how & 1) ? in.restAsUtf16() : in.textFrom(NumberAlphabet, 40));
    const QString &text = exactText;
    const std::string shown = visible(text);

    const std::optional<__int128> signedValue = Model(text, true);
    const std::optional<__int128> unsignedValue = Model(text, false);

    const std::optional<qint64> whole = parseWholeNumber(text);
    FUZZ_CHECK(bool(whole) == bool(signedValue) && (!whole || *whole == *signedValue), "\"%s\"", shown.c_str());
    const std::optional<qint64> plain = parseWholeNumber(text, false);
    FUZZ_CHECK(bool(plain) == bool(unsignedValue) && (!plain || *plain == *unsignedValue), "\"%s\" without sign",
               shown.c_str());

    // The remote port: the text's number, then the socket's range.
    try {
        const qint32 port = portTextToLong(text);
        FUZZ_CHECK(inRange(signedValue, INT32_MIN, INT32_MAX) && port == *signedValue, "port \"%s\"", shown.c_str());
        try {
            g_socket->setRemotePort(port);
            FUZZ_CHECK(port >= 0 && port <= 65535 && g_socket->RemotePort() == port, "remote port %d taken", port);
        } catch (const AppError &) {
            FUZZ_CHECK(port < 0 || port > 65535, "remote port %d refused", port);
        }
    } catch (const AppError &e) {
        if (signedValue)
            FUZZ_CHECK(!inRange(signedValue, INT32_MIN, INT32_MAX) && e.Number == AppErr::Overflow,
                       "port \"%s\" refused (%d)", shown.c_str(), e.Number);
        else
            FUZZ_CHECK(e.Number == AppErr::TypeMismatch || e.Number == AppErr::Overflow, "port \"%s\" (%d)",
                       shown.c_str(), e.Number);
    }

    int ms = -1;
    const bool interval = parseInterval(text, ms);
    FUZZ_CHECK(interval == inRange(unsignedValue, 0, 65535) && (!interval || ms == *unsignedValue),
               "automatic interval \"%s\"", shown.c_str());

    const std::optional<qint16> repeatInterval = RepeatRun::readInterval(text);
    FUZZ_CHECK(bool(repeatInterval) == inRange(signedValue, 0, 32767)
                   && (!repeatInterval || *repeatInterval == *signedValue),
               "repeat interval \"%s\"", shown.c_str());
    const std::optional<qint32> count = RepeatRun::readCount(text);
    FUZZ_CHECK(bool(count) == inRange(signedValue, 1, INT32_MAX) && (!count || *count == *signedValue),
               "repeat count \"%s\"", shown.c_str());
    return 0;
}
