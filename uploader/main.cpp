// commission-uploader: the venue's approved commissions to the head office.
#include "uploader/UploaderOptions.h"

#include <QDateTime>
#include <cstdio>

namespace {

void writeLine(FILE* stream, const QString& line)
{
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line + u'\n';
    std::fputs(stamped.toUtf8().constData(), stream);
    // A redirected stdout is block-buffered, so without the flush, lines would reach a log or pipe
    // late, or be lost if the process is killed.
    std::fflush(stream);
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 because argv[0] is the program name, not an option.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace uploader;
    const ParsedOptions parsed = parseOptions(argumentsOf(argc, argv));
    // Tested before the error, so a help request exits 0 even if parsing also reported a problem.
    if (parsed.help) {
        std::fputs(usage().toUtf8().constData(), stdout);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "commission-uploader: %s\n%s", parsed.error.toUtf8().constData(),
                     usage().toUtf8().constData());
        // 2 marks a bad command line; 1 is kept for failures once the options have parsed.
        return 2;
    }
    const UploaderOptions& options = parsed.options;
    try {
        // Declared before the uploader that receives it, so it is destroyed after it.
        StopToken stop;
        stop.stopOnSignals();
        Uploader uploader(options.endpoints, options.settings, stop,
                          [](const QString& line) { writeLine(stdout, line); });
        writeLine(stdout, QStringLiteral("开始上传：每批%1条，%2批同时进行%3")
                              .arg(options.settings.batchSize)
                              .arg(options.settings.workers)
                              .arg(options.once ? QStringLiteral("，上传一遍后结束") : QString()));
        if (options.once) {
            const PassEnd end = uploader.runPass();
            // Only VenueUnavailable yields 1; a pass with any other end exits 0.
            return end == PassEnd::VenueUnavailable ? 1 : 0;
        }
        uploader.serve();
        writeLine(stdout, QStringLiteral("已停止"));
        return 0;
    } catch (const std::exception& error) {
        // Exceptions from setup, a single pass or serve() all end here, stamped on stderr.
        writeLine(stderr, QStringLiteral("commission-uploader: ") + QString::fromUtf8(error.what()));
        return 1;
    }
}
