#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One step of the program's own schema: a numbered script of db/schema, built into the program.
struct SchemaStep
{
    int number = 0;
    QString name;    // the file's name without its number and ".sql"
    QString script;  // the whole file
};

// The steps built into the program, in the order of their numbers.
QVector<SchemaStep> schemaSteps();

// A script's statements: split at the semicolons outside quoted text, quoted names, dollar
// quotes and comments; parts holding nothing but comments are left out.
QStringList scriptStatements(const QString &script);
