#include "codec/Gb18030.h"

#include <windows.h>

#include <climits>

// The system's converter for code page 54936 (GB18030), which Windows has whatever its own
// ANSI code page is. Where it is missing (Wine 8 has none), the Chinese ANSI code page 936
// (GBK) stands in: it writes and reads GB18030's two-byte characters alike but for 82 of
// them ("€" among them), and none of the four-byte ones (the README has the figures).
namespace {

UINT codePage()
{
    static const UINT page = ::IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

bool isLead(uchar b) { return b >= 0x81 && b <= 0xFE; }
bool isDigit(uchar b) { return b >= 0x30 && b <= 0x39; }
bool isTrail(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// Appends the characters of whole sequences, as the system's converter decodes them.
void convert(const uchar *p, qsizetype n, QString &out)
{
    if (n <= 0)
        return;
    const qsizetype base = out.size();
    out.resize(base + n); // one code unit per byte at the most
    const int got = ::MultiByteToWideChar(codePage(), 0, reinterpret_cast<LPCCH>(p), int(n),
                                          reinterpret_cast<LPWSTR>(out.data() + base), int(n));
    out.resize(base + qMax(got, 0));
}

} // namespace

namespace Gb18030 {

QByteArray encode(QStringView text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    // Four bytes per code unit at the most; converted in pieces a DWORD-sized count holds.
    constexpr qsizetype kPiece = INT_MAX / 8;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype len = qMin(kPiece, text.size() - at);
        // A surrogate pair is never split between two pieces.
        if (at + len < text.size() && text.at(at + len - 1).isHighSurrogate())
            --len;
        const auto *src = reinterpret_cast<LPCWCH>(text.utf16() + at);
        const qsizetype base = out.size();
        out.resize(base + 4 * len);
        const int n = ::WideCharToMultiByte(codePage(), 0, src, int(len), out.data() + base,
                                            int(4 * len), nullptr, nullptr);
        out.resize(base + qMax(n, 0));
        at += len;
    }
    return out;
}

// The system's converter is handed only runs of whole, well-formed sequences, so that the
// text is the same as from the converter on Linux whatever the system does with broken
// input: a byte that begins no sequence, or a sequence broken off, gives one U+FFFD (the
// bytes after it are read again from where the sequence broke); an unfinished sequence at
// the very end gives nothing.
QString decode(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    // A run is converted in pieces a 32-bit count holds.
    constexpr qsizetype kPiece = qsizetype(1) << 28;
    qsizetype run = 0;
    qsizetype i = 0;
    auto broken = [&](qsizetype skip) {
        convert(p + run, i - run, out);
        out.append(QChar(QChar::ReplacementCharacter));
        i += skip;
        run = i;
    };
    while (i < n) {
        if (i - run >= kPiece) {
            convert(p + run, i - run, out);
            run = i;
        }
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
        } else if (!isLead(b)) {
            broken(1);
        } else if (i + 1 == n) {
            break; // unfinished at the end
        } else if (isTrail(p[i + 1])) {
            i += 2;
        } else if (p[i + 1] == 0xFF) {
            broken(2);
        } else if (!isDigit(p[i + 1])) {
            broken(1);
        } else if (i + 2 == n || (isLead(p[i + 2]) && i + 3 == n)) {
            break; // unfinished at the end
        } else if (isLead(p[i + 2]) && isDigit(p[i + 3])) {
            i += 4;
        } else {
            broken(1);
        }
    }
    convert(p + run, i - run, out);
    return out;
}

} // namespace Gb18030
