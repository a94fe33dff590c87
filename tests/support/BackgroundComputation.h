#pragma once

#include <QString>
#include <memory>

class QProcess;

namespace testsupport {

// commission-computer running beside a test database, as it runs beside a venue's
// database: it computes the recent business days whenever the commission settings change.
// Started with the object (once it listens), stopped when the object goes away.
class BackgroundComputation
{
public:
    explicit BackgroundComputation(const QString& connectionString);
    ~BackgroundComputation();
    BackgroundComputation(const BackgroundComputation&) = delete;
    BackgroundComputation& operator=(const BackgroundComputation&) = delete;

    // What the program wrote so far.
    QString log() const;

private:
    std::unique_ptr<QProcess> m_process;
};

// One pass of commission-computer over the recent days (--once), waited for; throws when it
// could not compute them.
void runBackgroundPass(const QString& connectionString);

} // namespace testsupport
