#pragma once

#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// commission-host as a process, as an operator starts it for a picture: the offscreen
// platform on a screen of a workstation's size (as ./run demo --screenshot gives it; the
// platform's own 800x600 screen would shrink every dialog to it), the suite's database,
// its files under a folder of the test and no runtime folder of the session; what it
// printed comes back with its exit code.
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
    const QString screenFile = dataHome + QStringLiteral("/offscreen-screen.json");
    QFile screen(screenFile);
    if (screen.open(QIODevice::WriteOnly))
        screen.write(R"({"screens": [{"name": "screen-1", "x": 0, "y": 0, "width": 1920, )"
                     R"("height": 1080, "dpi": 96, "dpr": 1}]})");
    screen.close();
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + screenFile);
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
