/*
 * Picks the theme in force from style and file theme, and lets a setter restyle the control only
 * when the look changes.
 */
#include "platform/widgets/Skinnable.h"

#include <QWidget>

namespace widgets {

void Skinnable::setFileTheme(const SkinTheme* theme)
{
    // Taken before the assignment, which changes what activeTheme() returns; the old theme must
    // still exist for the comparison.
    const SkinTheme& before = activeTheme();
    m_fileTheme = theme;
    reapplyUnlessLike(before);
}

void Skinnable::setUIStyle(UIStyle style)
{
    const SkinTheme& before = activeTheme();
    m_uiStyle = style;
    reapplyUnlessLike(before);
}

void Skinnable::reapplyUnlessLike(const SkinTheme& before)
{
    if (!activeTheme().sameLook(before))
        applySkin();
}

const SkinTheme& Skinnable::activeTheme() const
{
    if (m_uiStyle != UIStyle::FromThemeFile)
        return SkinTheme::builtIn(m_uiStyle);
    return m_fileTheme ? *m_fileTheme : SkinTheme::defaultTheme();
}

void Skinnable::applySkin()
{
    skinnedWidget()->setStyleSheet(activeTheme().styleSheet());
}

} // namespace widgets
