#pragma once

#include "platform/widgets/UIStyle.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

namespace widgets {

// A skin theme read from a theme file: a Qt style sheet preceded by declarations of
// named colours, fonts and metrics, which the sheet refers to as @name.
//
//   @color titleBar #1c3f6e;
//   @font caption "宋体" 12 bold;          family, pixel size, optional "bold"
//   @metric titleHeight 26;
//   TsuiButton { background: @buttonFace; }
//
// Controls read the named values for what they draw themselves (the frame's title
// bar, the grid's colours) and take the expanded sheet for the rest. Two theme files
// are compiled into the library as resources: defaultThemePath() and
// embeddedThemePath().
class SkinTheme
{
public:
    SkinTheme() = default;

    // Reads a theme file (a resource path ":/..." or a file on disk). Throws
    // std::runtime_error naming the file when it cannot be read or a declaration is
    // malformed.
    static SkinTheme fromFile(const QString& path);
    // Parses the text of a theme file; `origin` names it in error messages.
    static SkinTheme fromText(const QString& text, const QString& origin);
    // The built-in look of a UI style other than FromThemeFile.
    static const SkinTheme& builtIn(UIStyle style);
    // The default theme file shipped with the library, loaded once.
    static const SkinTheme& defaultTheme();

    static QString defaultThemePath();
    static QString embeddedThemePath();

    QString name() const { return m_name; }
    QString origin() const { return m_origin; }

    bool hasColor(const QString& name) const { return m_colors.contains(name); }
    // A named colour; `fallback` when the theme does not declare it.
    QColor color(const QString& name, const QColor& fallback = QColor()) const;
    QFont font(const QString& name, const QFont& fallback = QFont()) const;
    int metric(const QString& name, int fallback = 0) const;

    // The style sheet with every @name replaced by its declared value.
    QString styleSheet() const { return m_styleSheet; }

    // Whether the two give controls the same look: the same name, sheet and named values
    // (wherever each was read from).
    bool sameLook(const SkinTheme& other) const;

private:
    QString m_name;
    QString m_origin;
    QHash<QString, QColor> m_colors;
    QHash<QString, QFont> m_fonts;
    QHash<QString, int> m_metrics;
    QString m_styleSheet;

    friend class SkinThemeParser;
};

} // namespace widgets
