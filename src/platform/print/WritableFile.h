#pragma once

#include <QString>

namespace print {

// Tries the place of a file that a writer makes later or reports badly (libxlsxwriter calls
// every failure a permissions error, QPdfWriter says nothing): throws std::runtime_error
// naming the file and the cause ("<kind> 文件无法写入 <file>: <cause>") when it cannot be
// written. What it makes there is left empty for the writer.
void requireWritableFile(const QString& fileName, const QString& kind);

} // namespace print
