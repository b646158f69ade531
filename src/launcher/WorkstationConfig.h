#pragma once

#include <QString>
#include <QStringList>

// The database and server a workstation starts the program with, read from the machine's file
// and then the user's own, whose settings win. Both empty: the program's fallback database.
struct WorkstationConfig
{
    QString database;
    QString server;
    QString error;  // in Russian, for the user; empty when the files were read and make sense

    // The program's command line: none for the fallback database.
    QStringList arguments() const;

    // Reads the files in order; a file that does not exist is passed over, one that exists but
    // cannot be read, a line that is no setting, or a database without a server is an error.
    static WorkstationConfig read(const QStringList &files);
};
