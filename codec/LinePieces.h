#pragma once
// How a text box holds a long line: in pieces of a bounded length, so that an edit lays out
// one short piece again rather than the whole line. How long the pieces are, and where a line
// is cut into them.
#include <QStringView>
#include <QtGlobal>

#include <vector>

struct PieceSizes {
    qsizetype longest = 16384; // no piece is longer
    qsizetype cut = 12288;     // a longer line is cut into pieces of about this length
    qsizetype shortest = 2048; // a shorter piece is joined to its neighbour
};

namespace LinePieces {

// How many pieces a line of `length` units is held in: one when it is no longer than the
// longest piece, otherwise at least two, of about sizes.cut units each.
qsizetype countFor(qsizetype length, const PieceSizes &sizes);

// Where `line` is cut into `pieces` pieces of about equal length: pieces - 1 rising offsets
// strictly inside the line. A cut falls right after a blank when one is near, so that words
// stay whole, and never inside a character: not inside a surrogate pair, nor between a
// character and the marks that combine with it.
std::vector<qsizetype> cuts(QStringView line, qsizetype pieces);

} // namespace LinePieces
