#include "codec/Gb18030.h"

#include <windows.h>

#include <climits>

// The system's converter for code page 54936 (GB18030), which is there whatever the
// system's own ANSI code page is.
namespace {

constexpr UINT kGb18030 = 54936;

bool isLead(uchar b) { return b >= 0x81 && b <= 0xFE; }
bool isDigit(uchar b) { return b >= 0x30 && b <= 0x39; }
bool isTrail(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// Where an unfinished sequence at the end of the bytes begins: a lead byte, a lead byte and a
// digit, or those and a second lead byte, with nothing after them. The bytes' length when
// they end with a whole sequence (or with a byte no sequence can begin with).
qsizetype unfinishedTail(const uchar *p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        if (!isLead(p[i])) {
            ++i;
            continue;
        }
        if (i + 1 == n)
            return i;
        if (isTrail(p[i + 1])) {
            i += 2;
            continue;
        }
        if (!isDigit(p[i + 1])) {
            ++i;
            continue;
        }
        if (i + 2 == n)
            return i;
        if (!isLead(p[i + 2])) {
            ++i;
            continue;
        }
        if (i + 3 == n)
            return i;
        i += isDigit(p[i + 3]) ? 4 : 1;
    }
    return n;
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
        const int n = ::WideCharToMultiByte(kGb18030, 0, src, int(len), out.data() + base,
                                            int(4 * len), nullptr, nullptr);
        out.resize(base + qMax(n, 0));
        at += len;
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype whole = unfinishedTail(p, bytes.size());
    QString out;
    // One code unit per byte at the most; converted in pieces a DWORD-sized count holds,
    // each ending with a whole sequence.
    constexpr qsizetype kPiece = INT_MAX / 4;
    for (qsizetype at = 0; at < whole;) {
        qsizetype len = qMin(kPiece, whole - at);
        if (at + len < whole)
            len = unfinishedTail(p + at, len);
        const qsizetype base = out.size();
        out.resize(base + len);
        const int n = ::MultiByteToWideChar(kGb18030, 0, reinterpret_cast<LPCCH>(p + at), int(len),
                                            reinterpret_cast<LPWSTR>(out.data() + base), int(len));
        out.resize(base + qMax(n, 0));
        at += len;
    }
    if (whole < bytes.size())
        out.append(QChar(QChar::ReplacementCharacter));
    return out;
}

} // namespace Gb18030
