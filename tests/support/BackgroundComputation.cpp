/*
 * Runs the commission-computer program as a child process, either kept alive beside a test or for
 * a single pass. The long-running form returns from its constructor only after the child has
 * written a full line, so a test may change settings straight away. Failures to start or compute
 * surface as std::runtime_error.
 */
#include "BackgroundComputation.h"

#include <QCoreApplication>
#include <QProcess>
#include <stdexcept>

namespace testsupport {
namespace {

QString computerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/commission-computer");
}

} // namespace

BackgroundComputation::BackgroundComputation(const QString& connectionString)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(computerProgram(),
                     {QStringLiteral("--venue-db"), connectionString});
    if (!m_process->waitForStarted())
        throw std::runtime_error("commission-computer did not start");
    // Its first line says it listens; a change made from then on is computed.
    while (!m_process->canReadLine()) {
        // The ten seconds apply to each wait for output, not to the whole start. canReadLine()
        // consumes nothing, so the first line stays in the buffer for log().
        if (!m_process->waitForReadyRead(10000))
            throw std::runtime_error("commission-computer did not start listening");
    }
}

BackgroundComputation::~BackgroundComputation()
{
    // The child is first asked to end and is killed only if it is still running after ten seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(10000))
        m_process->kill();
}

QString BackgroundComputation::log() const
{
    // peek() leaves the output buffered, so each call returns the text from the beginning.
    return QString::fromUtf8(m_process->peek(m_process->bytesAvailable()));
}

void runBackgroundPass(const QString& connectionString)
{
    QProcess pass;
    pass.setProcessChannelMode(QProcess::MergedChannels);
    pass.start(computerProgram(), {QStringLiteral("--venue-db"), connectionString, QStringLiteral("--once")});
    // The exit code means something only after a normal exit, so the exit status is tested before
    // it.
    if (!pass.waitForFinished(120000) || pass.exitStatus() != QProcess::NormalExit || pass.exitCode() != 0)
        throw std::runtime_error("commission-computer --once failed: " + pass.readAll().toStdString());
}

} // namespace testsupport
