// Cutting a long line into pieces.
#include "codec/LinePieces.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// How far back from where a cut would fall a blank is looked for.
constexpr qsizetype BlankReach = 256;
// The stretch around a cut read to find the characters' bounds.
constexpr qsizetype CharReach = 64;

bool insidePair(QStringView line, qsizetype at)
{
    return at > 0 && at < line.size() && line[at].isLowSurrogate() && line[at - 1].isHighSurrogate();
}

// The nearest bound between two characters at or before `at` and after `last` (a bound
// itself); `at` when there is none such near it.
qsizetype characterBound(QStringView line, qsizetype at, qsizetype last)
{
    const qsizetype from = std::max(last, at - CharReach);
    const qsizetype to = std::min(line.size(), at + CharReach);
    const QStringView near = line.mid(from, to - from);
    QTextBoundaryFinder bounds(QTextBoundaryFinder::Grapheme, near.data(), int(near.size()));
    bounds.setPosition(int(at - from));
    if (bounds.isAtBoundary())
        return at;
    const qsizetype back = bounds.toPreviousBoundary();
    return back > 0 ? from + back : at;
}

} // namespace

qsizetype LinePieces::countFor(qsizetype length, const PieceSizes &sizes)
{
    if (length <= sizes.longest)
        return 1;
    return std::max<qsizetype>(2, (length + sizes.cut - 1) / sizes.cut);
}

std::vector<qsizetype> LinePieces::cuts(QStringView line, qsizetype pieces)
{
    std::vector<qsizetype> out;
    const qsizetype n = line.size();
    if (pieces < 2 || n < 2)
        return out;
    pieces = std::min(pieces, n);
    out.reserve(size_t(pieces - 1));
    qsizetype last = 0;
    for (qsizetype k = 1; k < pieces; ++k) {
        const qsizetype even = qsizetype((long double)n * k / pieces);
        const qsizetype floor = last + 1;
        const qsizetype ceiling = n - (pieces - k); // room for the pieces still to come
        qsizetype at = std::clamp(even, floor, ceiling);
        const qsizetype reach = std::min(BlankReach, (at - last) / 4);
        for (qsizetype i = at; i > at - reach && i > floor; --i) {
            if (line[i - 1].isSpace() && !line[i].isSpace()) {
                at = i;
                break;
            }
        }
        at = characterBound(line, at, last);
        if (insidePair(line, at))
            at = at - 1 >= floor ? at - 1 : at + 1;
        if (at < floor || at > ceiling)
            continue; // no bound here: the neighbouring pieces share this one's units
        out.push_back(at);
        last = at;
    }
    return out;
}
