#pragma once

#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

// commission-host as a process, as an operator starts it for a picture: the offscreen
// platform, the suite's database, its files under a folder of the test and no runtime
// folder of the session; what it printed comes back with its exit code.
struct HostRun
{
    int exitCode = -1;
    QString console;
    bool finished = false;
};

inline QString hostProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/commission-host");
}

inline HostRun runHostOffscreen(const QStringList& arguments, const QString& dataHome)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    host.setProcessEnvironment(environment);
    host.start(hostProgram(), QStringList{QStringLiteral("--db"),
                                          testsupport::suiteDatabase().connectionString()} +
                                  arguments);
    HostRun run;
    run.finished = host.waitForFinished(60000);
    run.exitCode = host.exitCode();
    run.console = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
    return run;
}
