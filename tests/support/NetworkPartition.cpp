/*
 * Builds two network namespaces joined by a veth pair and starts a PostgreSQL cluster inside the
 * server namespace, using the source tree's `scripts/lib/cluster.sh`. A test calls `start` first,
 * then `enterClientSide`, and can then take the server's end of the link down and up. `cut` and
 * `cutLater` hand the timed steps to a background bash process in `m_scheduled`, and `mend` or the
 * destructor kills that process. Each external command goes through `run`, which stores the first
 * failure's text in `m_error`. The destructor removes the cluster and both namespaces.
 */
#include "support/NetworkPartition.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Private addresses, used only inside the two namespaces, which have no other route.
constexpr const char *ClientAddress = "10.99.0.1/30";
// The bare address, for clients connecting over the link.
constexpr const char *ServerAddress = "10.99.0.2";
// The same address with its /30 prefix, for assigning it to the server's interface.
constexpr const char *ServerAddressWithPrefix = "10.99.0.2/30";
// Passed to `cluster_start` as its fourth argument.
constexpr const char *LinkNetwork = "10.99.0.0/30";
// Each external command gets at most 60 seconds before it is killed.
constexpr int CommandTimeoutMs = 60000;

}  // namespace

NetworkPartition::NetworkPartition()
{
    // The process id keeps namespaces and links of test processes running at the same time apart.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    m_clientSpace = QStringLiteral("pw-client-") + pid;
    m_serverSpace = QStringLiteral("pw-server-") + pid;
    // Interface names hold at most 15 characters.
    m_serverLink = QStringLiteral("pws") + pid;
    // `QTemporaryDir` will not delete the folder; when a cluster was started, the destructor hands
    // it to `cluster_remove` instead.
    m_clusterFolder.setAutoRemove(false);
}

NetworkPartition::~NetworkPartition()
{
    // The scheduled link changes are stopped first so they cannot act on namespaces being removed.
    cancelSchedule();
    if (m_clusterStarted)
        run(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("source \"$1/scripts/lib/cluster.sh\" && cluster_remove \"$2\""),
             QStringLiteral("cluster"), m_sourceRoot, m_clusterFolder.path()});
    removeNamespaces();
}

QString NetworkPartition::serverAddress()
{
    return QString::fromLatin1(ServerAddress);
}

bool NetworkPartition::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(CommandTimeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    // A command still running after the timeout is killed. The error text then names the program,
    // its arguments, the process error and standard error.
    if (!finished)
        process.kill();
    m_error = QStringLiteral("%1 %2 failed: %3%4")
                  .arg(program, arguments.join(u' '), process.errorString(),
                       QString::fromLocal8Bit(process.readAllStandardError()).trimmed().prepend(u' '));
    return false;
}

void NetworkPartition::removeNamespaces()
{
    // Removing a namespace removes the veth pair with it.
    const QString keep = m_error;
    run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), m_clientSpace});
    run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), m_serverSpace});
    m_error = keep;
}

bool NetworkPartition::start(const QString &sourceRoot, const QString &commandLine)
{
    m_sourceRoot = sourceRoot;
    // Making namespaces needs root, so the test stops here with a clear error otherwise.
    if (geteuid() != 0) {
        m_error = QStringLiteral("the partition test makes network namespaces and must run as root");
        return false;
    }
    if (!m_clusterFolder.isValid()) {
        m_error = m_clusterFolder.errorString();
        return false;
    }
    // Clears leftovers of an earlier run that had the same process id.
    removeNamespaces();
    const QString ip = QStringLiteral("ip");
    const QString client = m_clientSpace;
    const QString server = m_serverSpace;
    // Reuses the pid part of the server link: pid 4242 gives "pws4242" on the server side and
    // "pwc4242" on the client side.
    const QString clientLink = QStringLiteral("pwc") + m_serverLink.mid(3);
    // `&&` stops at the first failing command with `m_error` set. Anything already made stays
    // until the destructor removes the namespaces.
    const bool linked =
        run(ip, {"netns", "add", client}) && run(ip, {"netns", "add", server}) &&
        run(ip, {"-n", client, "link", "add", clientLink, "type", "veth", "peer", "name", m_serverLink, "netns", server}) &&
        run(ip, {"-n", client, "address", "add", ClientAddress, "dev", clientLink}) &&
        run(ip, {"-n", server, "address", "add", ServerAddressWithPrefix, "dev", m_serverLink}) &&
        run(ip, {"-n", client, "link", "set", "dev", clientLink, "up"}) &&
        run(ip, {"-n", server, "link", "set", "dev", m_serverLink, "up"}) &&
        run(ip, {"-n", server, "link", "set", "dev", "lo", "up"});
    if (!linked)
        return false;
    // The server is started inside its namespace and stays there; its unix socket is a file,
    // reachable from every namespace.
    m_clusterStarted = true;
    // Everything the scripts print goes to standard error, so standard output holds only the
    // socket folder, captured into `m_socketFolder`.
    return run(ip,
               {"netns", "exec", server, "bash", "-c",
                "set -e; source \"$1/scripts/lib/cluster.sh\"; cluster_start \"$2\" \"$3\" \"$4\" >&2; "
                "cluster_load_piecework piecework_template \"$1\" \"$5\" >&2; echo \"$CLUSTER_SOCKET\"",
                "cluster", sourceRoot, m_clusterFolder.path(), ServerAddress, LinkNetwork, commandLine},
               &m_socketFolder);
}

bool NetworkPartition::enterClientSide()
{
    const QByteArray path = QFile::encodeName(QStringLiteral("/run/netns/") + m_clientSpace);
    // `ip netns add` leaves a handle for each named namespace under /run/netns, which `setns`
    // joins for the calling thread.
    const int space = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const bool entered = space >= 0 && setns(space, CLONE_NEWNET) == 0;
    // The descriptor can be closed after `setns`; the thread stays in the namespace.
    if (space >= 0)
        ::close(space);
    if (!entered)
        m_error = QStringLiteral("cannot enter the network namespace %1: %2").arg(m_clientSpace, qt_error_string());
    return entered;
}

bool NetworkPartition::schedule(int cutAfterMs, int mendAfterMs)
{
    cancelSchedule();
    // In the script, `$1` is the server namespace and `$2` its link; `$3` and `$4` are the cut and
    // mend delays in seconds.
    const QString link = QStringLiteral("ip -n \"$1\" link set dev \"$2\" ");
    QString script = QStringLiteral("sleep \"$4\" && exec ") + link + QStringLiteral("up");
    // A negative `cutAfterMs` leaves out the cut, so only the mend is scheduled, as `cut` needs.
    // `cutLater(500, 3000)` runs: sleep 0.5, link down, sleep 3, link up.
    if (cutAfterMs >= 0)
        script.prepend(QStringLiteral("sleep \"$3\" && ") + link + QStringLiteral("down && "));
    m_scheduled.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("link"), m_serverSpace,
                                               m_serverLink, QString::number(cutAfterMs / 1000.0),
                                               QString::number(mendAfterMs / 1000.0)});
    // Returns once bash has started; the script keeps running in the background.
    if (m_scheduled.waitForStarted())
        return true;
    m_error = m_scheduled.errorString();
    return false;
}

void NetworkPartition::cancelSchedule()
{
    if (m_scheduled.state() == QProcess::NotRunning)
        return;
    // Killing and then waiting reaps the process, so `m_scheduled` can start again.
    m_scheduled.kill();
    m_scheduled.waitForFinished();
}

bool NetworkPartition::cut(int mendAfterMs)
{
    // The link goes down now; only the mend is left to the background script.
    return run(QStringLiteral("ip"), {"-n", m_serverSpace, "link", "set", "dev", m_serverLink, "down"}) &&
           schedule(-1, mendAfterMs);
}

bool NetworkPartition::cutLater(int afterMs, int mendAfterMs)
{
    return schedule(afterMs, mendAfterMs);
}

bool NetworkPartition::mend()
{
    // The pending schedule is cancelled first so a scheduled step cannot undo the mend.
    cancelSchedule();
    return run(QStringLiteral("ip"), {"-n", m_serverSpace, "link", "set", "dev", m_serverLink, "up"});
}
