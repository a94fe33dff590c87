/*
 * Sets up a throwaway PostgreSQL server under /tmp and drives it through the server's own
 * command-line programs. The constructor prepares the folder, runs initdb and starts the server;
 * stop() and start() may then alternate on the same data, and the destructor shuts the server down
 * before the folder is removed. Server programs go through runServerProgram(), which picks the
 * user to run as, and run() turns a failure into an exception carrying the program's output.
 */
#include "PrivateCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int port = 5432;

QString environment(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

bool asRoot() { return geteuid() == 0; }

void run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output is merged in so that the exception below can quote it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot be started fails here as well, because waitForFinished() then returns
    // false; the limit is 120 seconds.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(process.readAll()))
                                     .toStdString());
}

} // namespace

bool PrivateCluster::available()
{
    return !environment("COMMISSION_PG_BIN").isEmpty() && !environment("COMMISSION_SOURCE_DIR").isEmpty();
}

PrivateCluster::PrivateCluster() : m_directory(QStringLiteral("/tmp/commission-private-XXXXXX"))
{
    if (!m_directory.isValid() || !available())
        throw std::runtime_error("no private cluster: run the suite through ./run test");
    // QTemporaryDir creates the folder for its owner alone; other users must be able to pass
    // through it to reach the socket.
    QFile::setPermissions(m_directory.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
    // Made before the chown, so that the recursive change of owner covers it and the server can
    // create its socket there.
    QDir(m_directory.path()).mkdir(QStringLiteral("socket"));
    if (asRoot())
        run(QStringLiteral("chown"), {"-R", "postgres:postgres", m_directory.path()});
    runServerProgram(QStringLiteral("initdb"), {"-D", m_directory.path() + "/data", "-U", "postgres",
                                                "--auth=trust", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"});
    start();
}

PrivateCluster::~PrivateCluster()
{
    try {
        // An immediate stop skips the final checkpoint, which is fine for data about to be
        // deleted. The exception is caught because one leaving a destructor would end the process.
        runServerProgram(QStringLiteral("pg_ctl"), {"-D", m_directory.path() + "/data", "-w", "-m", "immediate", "stop"});
    } catch (const std::exception&) {
        // Stopped already.
    }
}

void PrivateCluster::start()
{
    const QString socket = m_directory.path() + QStringLiteral("/socket");
    // With -w the call returns once the server accepts connections, so callers can connect
    // straight away. The whole -o text is one argument that pg_ctl passes on to the server.
    // Turning off fsync and its companions trades crash durability for speed; a stop and start
    // through pg_ctl still keeps the data.
    runServerProgram(QStringLiteral("pg_ctl"),
                     {"-D", m_directory.path() + "/data", "-w", "-l", m_directory.path() + "/server.log", "-o",
                      QStringLiteral("-c listen_addresses='' -k %1 -p %2 -c fsync=off -c synchronous_commit=off "
                                     "-c full_page_writes=off -c max_connections=100")
                          .arg(socket)
                          .arg(port),
                      "start"});
}

void PrivateCluster::stop()
{
    // Waiting for the shutdown to finish lets start() follow directly on the same data folder.
    runServerProgram(QStringLiteral("pg_ctl"), {"-D", m_directory.path() + "/data", "-w", "-m", "fast", "stop"});
}

QString PrivateCluster::administrator() const
{
    return QStringLiteral("host=%1/socket port=%2 user=postgres").arg(m_directory.path()).arg(port);
}

void PrivateCluster::load(const QString& loader, const QStringList& arguments) const
{
    QProcessEnvironment loading = QProcessEnvironment::systemEnvironment();
    // The loader gets no connection arguments from here; client programs it runs find this cluster
    // through these variables.
    loading.insert(QStringLiteral("PGHOST"), m_directory.path() + QStringLiteral("/socket"));
    loading.insert(QStringLiteral("PGPORT"), QString::number(port));
    loading.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    run(environment("COMMISSION_SOURCE_DIR") + u'/' + loader, arguments, loading);
}

void PrivateCluster::runServerProgram(const QString& program, const QStringList& arguments) const
{
    const QString path = environment("COMMISSION_PG_BIN") + u'/' + program;
    // PostgreSQL's server programs refuse to run as root, so root hands them to the postgres user,
    // who owns the folder since the constructor's chown.
    if (asRoot())
        run(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", path} + arguments);
    else
        run(path, arguments);
}
