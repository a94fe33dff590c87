/*
 * Opens the file for writing and lets it close on return, which creates or empties it, so a
 * failure appears here with its cause.
 */
#include "platform/print/WritableFile.h"

#include <QFile>
#include <stdexcept>

namespace print {

void requireWritableFile(const QString& fileName, const QString& kind)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("%1 文件无法写入 %2: %3")
                                     .arg(kind, fileName, file.errorString())
                                     .toStdString());
}

} // namespace print
