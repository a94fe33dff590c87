#pragma once

// A PostgreSQL cluster of one test suite's own, which it may stop and restart as a failing
// machine would, without touching the clusters the other suites share. Made the way `./run`
// makes its clusters (no network port, the socket in the cluster's folder; as root the
// server runs as the postgres user), with the programs COMMISSION_PG_BIN names.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateCluster
{
public:
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // True when the environment names the server's programs and the source tree.
    static bool available();

    void start();
    // A fast shutdown: sessions are ended, open transactions rolled back.
    void stop();

    // The cluster as the administrator, without a database name.
    QString administrator() const;
    // Runs a loader of the source tree (venue-db/load.sh, headoffice/load.sh) on this cluster.
    void load(const QString& loader, const QStringList& arguments) const;

private:
    void runServerProgram(const QString& program, const QStringList& arguments) const;

    QTemporaryDir m_directory;
};
