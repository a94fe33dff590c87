/*
 * Puts a filter in front of Qt's message handler that swallows two known warnings and hands
 * everything else to the handler it replaced.
 */
#include "QtNoise.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler passOn = nullptr;

bool isNoise(const QString& message)
{
    return message == QLatin1String("This plugin does not support propagateSizeHints()") ||
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void filterNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isNoise(message))
        return;
    passOn(type, context, message);
}

} // namespace

void dropQtNoise()
{
    // Installing twice would return filterNoise itself as the previous handler, and passing a
    // message on would then recurse without end.
    if (passOn == nullptr)
        passOn = qInstallMessageHandler(filterNoise);
}
