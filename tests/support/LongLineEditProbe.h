// A look inside a box that holds long lines in pieces, for tests and fuzzers: whether its
// pieces are as it keeps them, and smaller pieces for a fuzzer, which then reaches their
// bounds in a few steps.
#pragma once

#include "platform/LongLineEdit.h"

#include <QMimeData>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <set>

struct LongLineEditProbe {
    static void setPieceSizes(LongLineEdit &edit, const PieceSizes &sizes) { edit.m_sizes = sizes; }
    // What the box gives for its selection to a copy, a cut or a drag.
    static QMimeData *selectionData(const LongLineEdit &edit) { return edit.createMimeDataFromSelection(); }

    // What is amiss with the box's pieces, or nothing: the breaks it keeps are the ones
    // before the blocks that carry claims, no two blocks carry the same claim, no piece is
    // longer than the longest, none beside one of its breaks shorter than the shortest, and no
    // break stands inside a surrogate pair.
    static QString faults(const LongLineEdit &edit)
    {
        const QTextDocument *doc = edit.document();
        const PieceSizes &sizes = edit.pieceSizes();
        std::vector<qsizetype> claimed;
        std::set<qint64> claims;
        QString out;
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
            const qsizetype length = b.length() - 1;
            const qint64 claim = LongLineEdit::claimOf(b);
            const bool pieceAfter = LongLineEdit::claimOf(b.next()) != 0;
            if (claim != 0) {
                claimed.push_back(b.position() - 1);
                if (!claims.insert(claim).second)
                    out += QStringLiteral("claim %1 twice; ").arg(claim);
                if (doc->characterAt(b.position() - 2).isHighSurrogate() && doc->characterAt(b.position()).isLowSurrogate())
                    out += QStringLiteral("a pair cut at %1; ").arg(b.position() - 1);
            }
            if (length > sizes.longest)
                out += QStringLiteral("block %1 of %2 units; ").arg(b.blockNumber()).arg(length);
            if ((claim != 0 || pieceAfter) && length < sizes.shortest)
                out += QStringLiteral("piece %1 of %2 units beside a break; ").arg(b.blockNumber()).arg(length);
        }
        if (claimed != edit.pieceBreaks().positions())
            out += QStringLiteral("breaks kept differ from the claims; ");
        return out;
    }
};
