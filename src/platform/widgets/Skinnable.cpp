#include "platform/widgets/Skinnable.h"

#include <QWidget>

namespace widgets {

void Skinnable::setFileTheme(const SkinTheme* theme)
{
    m_fileTheme = theme;
    applySkin();
}

void Skinnable::setUIStyle(UIStyle style)
{
    m_uiStyle = style;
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
