/*
 * Keeps the text up to the last grapheme boundary whose code-point count still fits the limit.
 */
#include "data/CharacterCut.h"

#include <QTextBoundaryFinder>

QString cutBetweenCharacters(const QString &text, qsizetype characters)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype counted = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end > 0; end = boundaries.toNextBoundary()) {
        // A surrogate pair is one character, as the server counts them.
        for (qsizetype i = kept; i < end; ++i)
            counted += text.at(i).isLowSurrogate() ? 0 : 1;
        // With a limit of 2 on "e", a combining accent and "x", the counts are 2 and then 3, so
        // "e" keeps its accent and "x" is dropped.
        if (counted > characters)
            break;
        kept = end;
    }
    return text.left(kept);
}
