#pragma once

#include <QString>

// The longest beginning of `text` that holds at most `characters` characters (code points, as a
// varchar column counts them) and ends between two user-perceived characters: never inside a
// surrogate pair, never between a letter and its combining marks or an emoji and its modifiers.
QString cutBetweenCharacters(const QString &text, qsizetype characters);
