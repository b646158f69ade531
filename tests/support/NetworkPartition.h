#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server behind a network link that a test can cut. The server runs in a network
// namespace of its own and is reached from a second namespace of the test's own over a veth pair
// with a private /30, so no packet leaves this machine's namespaces. Needs root; everything is
// torn down when the object goes.
class NetworkPartition
{
public:
    NetworkPartition();
    ~NetworkPartition();
    NetworkPartition(const NetworkPartition &) = delete;
    NetworkPartition &operator=(const NetworkPartition &) = delete;

    // Makes the namespaces and the link, and starts a cluster holding the test template database
    // from the source tree's schema; false with `error()` set on failure.
    bool start(const QString &sourceRoot, const QString &commandLine);
    // Moves this process's network to the client's side: connections opened afterwards go over
    // the link. The cluster's unix socket stays reachable.
    bool enterClientSide();
    QString error() const { return m_error; }

    // The server's address on the link.
    static QString serverAddress();
    // The cluster's unix-socket folder, for connections that must not go over the link.
    QString socketFolder() const { return m_socketFolder; }

    // Takes the server's end of the link down now: packets are dropped without a word, as when a
    // cable or a switch goes. The link comes back after `mendAfterMs`, so a test whose program
    // never notices still comes to an end.
    bool cut(int mendAfterMs);
    // The same cut, made `afterMs` from now while this thread is busy elsewhere.
    bool cutLater(int afterMs, int mendAfterMs);
    bool mend();

private:
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);
    bool schedule(int cutAfterMs, int mendAfterMs);
    void cancelSchedule();
    void removeNamespaces();

    QString m_clientSpace;
    QString m_serverSpace;
    QString m_serverLink;
    QTemporaryDir m_clusterFolder;
    QString m_sourceRoot;
    QString m_socketFolder;
    bool m_clusterStarted = false;
    QProcess m_scheduled;
    QString m_error;
};
