#pragma once

#include <QString>
#include <QStringList>

// A statement written with ":name" parameters, rewritten to the driver's positional "?" markers.
struct PositionalStatement
{
    QString sql;             // the statement with every ":name" replaced by "?"
    QStringList parameters;  // lower-case names in the order of the markers; a name may repeat
};

// Quoted text, quoted identifiers and "::" casts are left alone.
PositionalStatement toPositional(const QString &sql);

// A positional statement with its "?" markers numbered as the server's own "$1", "$2" …;
// quoted text and quoted identifiers are left alone. Sets `count` to the number of markers.
QString toNumbered(const QString &positionalSql, int &count);
