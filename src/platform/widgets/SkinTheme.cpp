/*
 * Turns the text of a theme file into tables of named colours, fonts and metrics and one finished
 * Qt style sheet. The parser files the declarations in the theme and keeps the other lines with
 * their numbers; after the last line it checks the braces and then replaces the references, so a
 * name may be used above its declaration. The built-in looks take the same road: the default
 * theme's text is edited before it is parsed. Default and built-in themes are function-local
 * statics, so references to them hold until the program ends.
 */
#include "platform/widgets/SkinTheme.h"

#include "platform/widgets/Fonts.h"

#include <QFile>
#include <QRegularExpression>
#include <map>
#include <stdexcept>

namespace widgets {

// Reads the declarations of a theme file and expands the references of its sheet.
class SkinThemeParser
{
public:
    SkinThemeParser(SkinTheme& theme, const QString& origin) : m_theme(theme), m_origin(origin) {}

    void parse(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            // "@{" opens a sheet line that begins with a reference. A bare "@word" at the start of
            // a line is taken for a declaration, so a reference in that place needs the braces.
            if (line.startsWith(QLatin1Char('@')) && !line.startsWith(QLatin1String("@{")))
                declare(line, i + 1);
            else
                m_sheet.append({i + 1, withoutComments(lines.at(i))});
        }
        checkBraces();
        QString sheet;
        for (const SheetLine& line : m_sheet)
            sheet += expand(line) + QLatin1Char('\n');
        m_theme.m_styleSheet = sheet;
    }

private:
    [[noreturn]] void fail(int lineNumber, const QString& what) const
    {
        throw std::runtime_error(
            QStringLiteral("%1:%2: %3").arg(m_origin).arg(lineNumber).arg(what).toStdString());
    }

    void declare(const QString& line, int lineNumber)
    {
        static const QRegularExpression form(QStringLiteral(R"(^@(\w+)\s+(\w+)\s*(.*?)\s*;$)"));
        const auto match = form.match(line);
        if (!match.hasMatch()) {
            // Without the Unicode option \w matches ASCII only, so a theme name that starts with,
            // say, a Chinese character does not fit the form and is cut out here: "@name X;" has 8
            // characters, and mid(6, 1) takes "X".
            if (line.startsWith(QLatin1String("@name ")) && line.endsWith(QLatin1Char(';'))) {
                m_theme.m_name = line.mid(6, line.size() - 7).trimmed();
                return;
            }
            fail(lineNumber, QStringLiteral("malformed declaration \"%1\"").arg(line));
        }
        const QString kind = match.captured(1);
        const QString name = match.captured(2);
        const QString value = match.captured(3);
        // The form splits "@name Deep Blue;" into "Deep" and "Blue", which are joined again here;
        // for a single word the value is empty and trimmed() drops the space.
        if (kind == QLatin1String("name"))
            m_theme.m_name = (name + QLatin1Char(' ') + value).trimmed();
        else if (kind == QLatin1String("color"))
            declareColor(name, value, lineNumber);
        else if (kind == QLatin1String("font"))
            declareFont(name, value, lineNumber);
        else if (kind == QLatin1String("metric"))
            declareMetric(name, value, lineNumber);
        else
            fail(lineNumber, QStringLiteral("unknown declaration kind \"%1\"").arg(kind));
    }

    // Stores the parsed colour for controls and the text as written for the sheet. Colours, fonts
    // and metrics share m_values, so when two declarations have one name, the later decides what
    // the sheet gets, even across kinds.
    void declareColor(const QString& name, const QString& value, int lineNumber)
    {
        const QColor color = QColor::fromString(value);
        if (!color.isValid())
            fail(lineNumber, QStringLiteral("\"%1\" is not a colour").arg(value));
        m_theme.m_colors.insert(name, color);
        m_values[name] = value;
    }

    void declareFont(const QString& name, const QString& value, int lineNumber)
    {
        // The raw string needs its "re" delimiter: the pattern contains )" and would end a plain
        // R"( literal early.
        static const QRegularExpression form(
            QStringLiteral(R"re(^"([^"]+)"\s+(\d+)(\s+bold)?$)re"));
        const auto match = form.match(value);
        if (!match.hasMatch())
            fail(lineNumber,
                 QStringLiteral("font \"%1\" is not: \"family\" size [bold]").arg(value));
        const QString family = match.captured(1);
        const int size = match.captured(2).toInt();
        const bool bold = match.hasCaptured(3);
        m_theme.m_fonts.insert(name, makeFont(family, size, bold));
        // The sheet takes the font in style sheet order with a fallback family: "Arial" 12 bold
        // becomes bold 12px "Arial", followed by the quoted fallback.
        m_values[name] = QStringLiteral("%1 %2px \"%3\", \"%4\"")
                             .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"))
                             .arg(size)
                             .arg(family, QString::fromLatin1(cjkFallbackFamily));
    }

    void declareMetric(const QString& name, const QString& value, int lineNumber)
    {
        bool ok = false;
        // toInt takes the whole value or fails: "26" passes, "26px" does not, so a unit belongs in
        // the sheet, behind the reference.
        const int number = value.toInt(&ok);
        if (!ok)
            fail(lineNumber, QStringLiteral("metric \"%1\" is not a whole number").arg(value));
        m_theme.m_metrics.insert(name, number);
        m_values[name] = value;
    }

    struct SheetLine
    {
        // Counted from 1 in the theme file. Declarations are left out of m_sheet, so a place in
        // that list would give wrong lines in messages.
        int number;
        QString text;
    };

    // A line of the sheet without its comments, which may run over several lines; what
    // comments hold (braces, "@") is not part of the sheet.
    QString withoutComments(const QString& line)
    {
        QString kept;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QStringView rest = QStringView(line).mid(i);
            if (m_inComment) {
                if (rest.startsWith(u"*/")) {
                    m_inComment = false;
                    ++i;
                }
            } else if (rest.startsWith(u"/*")) {
                m_inComment = true;
                ++i;
            } else {
                kept += line.at(i);
            }
        }
        return kept;
    }

    // Qt drops a whole sheet it cannot parse without a word: an unbalanced brace is
    // reported here, at its line.
    void checkBraces() const
    {
        int depth = 0;
        int opened = 0;
        for (const SheetLine& line : m_sheet) {
            for (const QChar c : line.text) {
                // The depth changes at each brace, but the line is noted only when it leaves 0:
                // for "{ { }" the message names the outer brace.
                if (c == u'{' && depth++ == 0)
                    opened = line.number;
                if (c == u'}' && --depth < 0)
                    fail(line.number, QStringLiteral("\"}\" without its \"{\""));
            }
        }
        if (depth > 0)
            fail(opened, QStringLiteral("\"{\" is never closed"));
    }

    // Replaces @name and @{name}; a name the file does not declare is an error.
    QString expand(const SheetLine& line) const
    {
        // Braces end a name where a word character follows: @{size}px looks up "size", @sizepx
        // looks up "sizepx".
        static const QRegularExpression reference(QStringLiteral(R"(@\{(\w+)\}|@(\w+))"));
        QString out;
        qsizetype last = 0;
        auto it = reference.globalMatch(line.text);
        while (it.hasNext()) {
            const auto match = it.next();
            const QString name = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
            const auto value = m_values.find(name);
            if (value == m_values.end())
                fail(line.number, QStringLiteral("\"%1\" is not declared").arg(match.captured(0)));
            // Inserted values are not scanned again, so an "@" inside a value stays as it is.
            out += line.text.mid(last, match.capturedStart() - last) + value->second;
            last = match.capturedEnd();
        }
        out += line.text.mid(last);
        return out;
    }

    SkinTheme& m_theme;
    QString m_origin;
    std::map<QString, QString> m_values;
    QList<SheetLine> m_sheet;
    bool m_inComment = false;
};

bool SkinTheme::sameLook(const SkinTheme& other) const
{
    // The named values count even when the sheets are equal, since a control may draw with a value
    // that the sheet does not use.
    return this == &other ||
           (m_name == other.m_name && m_styleSheet == other.m_styleSheet &&
            m_colors == other.m_colors && m_fonts == other.m_fonts && m_metrics == other.m_metrics);
}

SkinTheme SkinTheme::fromText(const QString& text, const QString& origin)
{
    SkinTheme theme;
    theme.m_origin = origin;
    SkinThemeParser(theme, origin).parse(text);
    return theme;
}

SkinTheme SkinTheme::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read theme file %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    return fromText(QString::fromUtf8(file.readAll()), path);
}

QString SkinTheme::defaultThemePath()
{
    return QStringLiteral(":/widgets/themes/Default.theme");
}

QString SkinTheme::embeddedThemePath()
{
    return QStringLiteral(":/widgets/themes/Embedded.theme");
}

const SkinTheme& SkinTheme::defaultTheme()
{
    // If reading throws, the static stays unset and the next call tries again.
    static const SkinTheme theme = fromFile(defaultThemePath());
    return theme;
}

namespace {

// The colours that make a built-in look; the sheet is the default theme's.
struct BuiltInLook
{
    const char* name;
    const char* titleBar;
    const char* titleBarEnd;
    const char* formFace;
    const char* buttonFace;
    const char* buttonBorder;
};

// The order is part of the meaning: builtIn() finds a look by its place, which is the style's
// value less one.
constexpr BuiltInLook builtInLooks[] = {
    {"WinXP", "#0a58d0", "#3a8af0", "#ece9d8", "#f5f4ee", "#003c74"},
    {"DeepBlue", "#1c3f6e", "#2f5f9e", "#e4eaf2", "#f2f5fa", "#5d7ca6"},
    {"Protein", "#6e7a86", "#8d99a6", "#eceef0", "#f7f8f9", "#8d99a6"},
    {"BlueGlass", "#2c7cc4", "#62a8e6", "#e9f1f9", "#f4f9fd", "#4a8ccc"},
};

// Edits the text, not the parsed theme, so that the references in the sheet expand to the new
// colours too.
SkinTheme makeBuiltIn(const BuiltInLook& look)
{
    QFile file(SkinTheme::defaultThemePath());
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    const auto replace = [&text](const char* name, const char* value) {
        // The space after the name keeps the pattern for titleBar off the line of titleBarEnd. The
        // multiline option lets ^ match at each line's start; an indented declaration would keep
        // its own colour.
        static const QString pattern = QStringLiteral(R"(^@color %1 [^;]*;)");
        text.replace(
            QRegularExpression(pattern.arg(QLatin1String(name)),
                               QRegularExpression::MultilineOption),
            QStringLiteral("@color %1 %2;").arg(QLatin1String(name), QLatin1String(value)));
    };
    replace("titleBar", look.titleBar);
    replace("titleBarEnd", look.titleBarEnd);
    replace("formFace", look.formFace);
    replace("buttonFace", look.buttonFace);
    replace("buttonBorder", look.buttonBorder);
    text.replace(
        QRegularExpression(QStringLiteral("^@name [^;]*;"), QRegularExpression::MultilineOption),
        QStringLiteral("@name %1;").arg(QLatin1String(look.name)));
    return SkinTheme::fromText(text,
                               QStringLiteral("built-in look %1").arg(QLatin1String(look.name)));
}

} // namespace

const SkinTheme& SkinTheme::builtIn(UIStyle style)
{
    static const std::vector<SkinTheme> looks = [] {
        std::vector<SkinTheme> all;
        for (const BuiltInLook& look : builtInLooks)
            all.push_back(makeBuiltIn(look));
        return all;
    }();
    // Value 2 gives index 1, DeepBlue; 0 gives -1 and 5 gives 4, both outside the four looks, and
    // thus the default theme.
    const int index = int(style) - 1;
    if (index < 0 || index >= int(looks.size()))
        return defaultTheme();
    return looks[size_t(index)];
}

QColor SkinTheme::color(const QString& name, const QColor& fallback) const
{
    return m_colors.value(name, fallback);
}

QFont SkinTheme::font(const QString& name, const QFont& fallback) const
{
    return m_fonts.value(name, fallback);
}

int SkinTheme::metric(const QString& name, int fallback) const
{
    return m_metrics.value(name, fallback);
}

} // namespace widgets
