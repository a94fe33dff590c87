#pragma once

#include "platform/widgets/SkinTheme.h"
#include "platform/widgets/UIStyle.h"

class QWidget;

namespace widgets {

// What every skinned control has in common: a theme object and a UI style. The
// form-wide theming finds the controls with dynamic_cast<widgets::Skinnable*> and
// gives each the host's theme followed by UIStyle::FromThemeFile.
//
// The theme object is not owned; it must outlive the control (the host keeps its
// themes for the life of the program). Every control applies its look when it is made;
// setting either value applies it again when the theme in force then gives another
// look. A form gives each of its controls a theme and a style when it is created:
// applying an unchanged look again would repolish every control under it for nothing.
class Skinnable
{
public:
    virtual ~Skinnable() = default;

    void setFileTheme(const SkinTheme* theme);
    const SkinTheme* fileTheme() const { return m_fileTheme; }
    void setUIStyle(UIStyle style);
    UIStyle uiStyle() const { return m_uiStyle; }

    // The theme in force: the file theme under FromThemeFile (the default theme when
    // none was given), the built-in look otherwise.
    const SkinTheme& activeTheme() const;

protected:
    // Applies the active theme to the control. The default sets the theme's style
    // sheet on skinnedWidget(); controls that draw parts themselves add to it.
    virtual void applySkin();
    virtual QWidget* skinnedWidget() = 0;

private:
    void reapplyUnlessLike(const SkinTheme& before);

    const SkinTheme* m_fileTheme = nullptr;
    UIStyle m_uiStyle = UIStyle::FromThemeFile;
};

} // namespace widgets
