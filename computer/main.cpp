// commission-computer: the recent commission days computed in the background whenever the
// commission settings change.
#include "computer/ComputerOptions.h"

#include <QDateTime>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> stopRequested{false};

// Only sets the flag, as little else is allowed in a signal handler; serve() reads it in its loop.
void onSignal(int) { stopRequested.store(true); }

// The session threads log through this too, so each line goes out whole in a single fputs. The
// flush makes it appear at once when stdout is a pipe or a file.
void writeLine(const std::string& line)
{
    const QString stamped = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
                            QString::fromStdString(line) + u'\n';
    std::fputs(stamped.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace computer;
    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Help comes before errors, so --help followed by a bad argument still prints the usage and
    // exits with 0.
    if (parsed.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "commission-computer: %s\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    const ComputerOptions& options = parsed.options;
    BackgroundComputer computer(options.venueDb, options.settings, writeLine);
    // A single pass leaves the signals at their default, which ends the program at once.
    if (options.once)
        return computer.runPass() ? 0 : 1;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    writeLine("提成设置变更后在后台计算最近" + std::to_string(options.settings.days) + "个营业日，" +
              std::to_string(options.settings.sessions) + "个会话同时计算");
    computer.serve(stopRequested);
    writeLine("已停止");
    return 0;
}
