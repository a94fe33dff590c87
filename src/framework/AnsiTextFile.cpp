/*
 * Turns text files into lists of lines and back, with iconv doing the code page work. Reading
 * looks for a byte-order mark first and falls back to the code page, then unifies the line ends
 * before splitting; writing joins the lines, encodes them and commits the result in one step. Both
 * directions share one conversion loop and differ in the replacement written and in how much input
 * a failure skips. The code page is worked out again on each use, so nothing is cached between
 * calls.
 */
#include "framework/AnsiTextFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace framework {
namespace {

struct IconvHandle
{
    iconv_t handle;
    IconvHandle(const char* to, const char* from) : handle(iconv_open(to, from))
    {
        // Throwing here means the destructor never runs, so iconv_close is not called on the
        // failed handle.
        if (handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("unknown code page ") + from + " -> " + to);
    }
    ~IconvHandle() { iconv_close(handle); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
};

// Runs iconv over the whole input. An input sequence the target cannot take is
// replaced: `skip` says how many input bytes to drop for it, `replacement` what to write.
template <typename SkipFn>
QByteArray convert(const QByteArray& input, const char* to, const char* from,
                   const QByteArray& replacement, SkipFn skip)
{
    IconvHandle cd(to, from);
    QByteArray output;
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd.handle, &in, &inLeft, &out, &outLeft);
        output.append(buffer, qsizetype(out - buffer));
        // A full buffer (E2BIG) is no error: iconv has advanced in and inLeft, so the next pass
        // resumes there. errno counts only when iconv returned -1.
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        // The cap matters for a sequence cut off at the end of the input: without it the unsigned
        // inLeft would wrap around and the loop would read past the data.
        const size_t dropped = std::min(inLeft, skip(in, inLeft));
        in += dropped;
        inLeft -= dropped;
        output.append(replacement);
        // Puts the descriptor back in its initial shift state before the input after the gap is
        // converted.
        iconv(cd.handle, nullptr, nullptr, nullptr, nullptr);
    }
    return output;
}

// Length of the UTF-8 sequence that starts at `p`.
size_t utf8SequenceLength(const char* p, size_t)
{
    const auto lead = static_cast<unsigned char>(*p);
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

size_t oneByte(const char*, size_t)
{
    return 1;
}

QString localeName()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return QString::fromLatin1(value);
    }
    return QString();
}

QByteArray codePageOfLocale(const QString& locale)
{
    static const QRegularExpression pattern(QStringLiteral("^([a-z]{2,3})(?:_([A-Z]{2}))?"));
    const QRegularExpressionMatch match = pattern.match(locale);
    // "C" and "POSIX" fail the pattern because it needs two lowercase letters at the start;
    // "zh_TW.UTF-8" matches, and its suffix is ignored.
    if (!match.hasMatch())
        return "GBK";
    const QString language = match.captured(1);
    const QString territory = match.captured(2);
    if (language == u"zh")
        return QStringList{"TW", "HK", "MO"}.contains(territory) ? "BIG5" : "GBK";
    if (language == u"ja")
        return "CP932";
    if (language == u"ko")
        return "CP949";
    return "CP1252";
}

QString decodeWithBom(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    return AnsiTextFile::decode(bytes, AnsiTextFile::codePage());
}

} // namespace

QByteArray AnsiTextFile::codePage()
{
    const QByteArray configured = qgetenv("COMMISSION_ANSI_CODEPAGE").trimmed();
    if (!configured.isEmpty())
        return configured;
    return codePageOfLocale(localeName());
}

QString AnsiTextFile::decode(const QByteArray& bytes, const QByteArray& codePage)
{
    // Dropping a single byte lets the following byte be tried as the start of a character.
    return QString::fromUtf8(
        convert(bytes, "UTF-8", codePage.constData(), QByteArray("\xEF\xBF\xBD"), oneByte));
}

QByteArray AnsiTextFile::encode(const QString& text, const QByteArray& codePage)
{
    // Skipping the whole sequence gives one "?" per character: a lead byte of 0xF0 drops four
    // bytes, not one "?" for each.
    return convert(text.toUtf8(), codePage.constData(), "UTF-8", QByteArray("?"),
                   utf8SequenceLength);
}

QStringList AnsiTextFile::readLines(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    QString text = decodeWithBom(file.readAll());
    // CR LF must be replaced first, or each pair would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Splitting "a\nb\n" gives a, b and an empty piece, which is no line. Empty text also splits
    // into one empty piece, so an empty file gives no lines.
    if (text.endsWith(u'\n') || text.isEmpty())
        lines.removeLast();
    return lines;
}

void AnsiTextFile::writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    QSaveFile file(path);
    // The order matters: commit runs only after a successful open and write, so an earlier failure
    // leaves the existing target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(text, codePage())) < 0 ||
        !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

} // namespace framework
