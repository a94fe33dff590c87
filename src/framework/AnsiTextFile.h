#pragma once

// Text files in the workstation's ANSI code page, the way the host's own modules
// read and write them.
//
// The code page is the iconv name in the environment variable COMMISSION_ANSI_CODEPAGE
// when it is set ("GBK", "CP936", "BIG5", "CP1252" ...). Otherwise it follows the
// locale of the session (LC_ALL, then LC_CTYPE, then LANG): zh_CN and zh_SG give GBK,
// zh_TW, zh_HK and zh_MO BIG5, ja CP932, ko CP949, any other language CP1252. A session
// without a language (C, POSIX or unset, as on a service account) gets GBK, the code
// page of the Chinese venue workstations the host runs on.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace framework {

class AnsiTextFile
{
public:
    // The iconv name of the workstation's ANSI code page.
    static QByteArray codePage();

    // The lines of a file: decoded by its byte-order mark (UTF-8, UTF-16 LE or BE),
    // otherwise from the ANSI code page. Lines end with CR LF, LF or a lone CR.
    // A missing file gives no lines. Throws std::runtime_error when it cannot be read.
    static QStringList readLines(const QString& path);

    // Writes every line followed by CR LF in the ANSI code page, without a byte-order
    // mark. A character the code page lacks is written as "?". The text goes to a
    // temporary file beside the target that is renamed over it, so the file is never
    // left half written. Throws std::runtime_error when it cannot be written.
    static void writeLines(const QString& path, const QStringList& lines);

    // The conversions themselves, through iconv.
    static QString decode(const QByteArray& bytes, const QByteArray& codePage);
    static QByteArray encode(const QString& text, const QByteArray& codePage);
};

} // namespace framework
