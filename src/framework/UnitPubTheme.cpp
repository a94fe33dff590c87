// Skin themes over a whole form: every skinned component gets the host's theme and the
// UI style "from the theme file", by the first class of the table it belongs to.
#include "framework/UnitPub.h"

#include "framework/FormComponents.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiEdit.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiMemo.h"
#include "platform/widgets/TsuiNumberEdit.h"
#include "platform/widgets/TsuiPageControl.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "shell/UnitSysParameter.h"

#include <QWidget>

namespace {

// Gives each component of a form that belongs to a known skinned class the host's theme.
// ApplyFormTheme hands the components to themeComponent, which finds the class by casts and ends
// in skin, where the theme and the style that uses it are set together. A TsuiForm goes to
// ApplyFrameTheme instead, the one place that acts on hideTitle and may pick the embedded theme.
// Components of other classes are left as they are.
void skin(widgets::Skinnable& component, const widgets::SkinTheme* theme)
{
    component.setFileTheme(theme);
    component.setUIStyle(widgets::UIStyle::FromThemeFile);
}

// Classes in the order of the table; the first one a component is decides.
template <typename... Classes> widgets::Skinnable* firstOf(QObject* component)
{
    // The fold below tries the classes from left to right and stops casting once found is set. It
    // stays null when none fits, which lets callers chain the call in an else-if.
    widgets::Skinnable* found = nullptr;
    ((found == nullptr && qobject_cast<Classes*>(component) != nullptr
          ? (found = qobject_cast<Classes*>(component), true)
          : false),
     ...);
    return found;
}

void themeComponent(QWidget* form, QObject* component, bool hideTitle)
{
    const widgets::SkinTheme* theme = HostContext->Theme;
    if (auto* frame = qobject_cast<TsuiForm*>(component)) {
        ApplyFrameTheme(form, frame, hideTitle);
    } else if (widgets::Skinnable* plain = firstOf<TsuiButton, TsuiEdit>(component)) {
        skin(*plain, theme);
    } else if (auto* numberEdit = qobject_cast<TsuiNumberEdit*>(component)) {
        skin(*numberEdit, theme);
        numberEdit->setSingleLineBorder(true);
    } else if (auto* groupBox = qobject_cast<TsuiGroupBox*>(component)) {
        skin(*groupBox, theme);
        groupBox->setParentColor(true);
    } else if (widgets::Skinnable* skinned =
                   firstOf<TsuiPanel, TsuiArrowButton, TsuiPageControl, TZorvanNavigator, TsuiMemo,
                           TComboBoxCode, TDictionaryExEdit, TsuiPopupMenu>(component)) {
        skin(*skinned, theme);
    }
}

} // namespace

void ApplyFrameTheme(QWidget* form, TsuiForm* frame, bool hideTitle)
{
    // This branch leaves the window flag, title bar and border alone, so it does not bring back a
    // title bar that an earlier call hid.
    if (!hideTitle) {
        skin(*frame, HostContext->Theme);
        return;
    }
    // Qt hides a widget whose window flags change, so a form that is already visible has to be
    // shown again afterwards.
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    skin(*frame, HostContext->EmbeddedTheme);
    frame->setTitleBarVisible(false);
    frame->setBorderWidth(0);
}

void ApplyFormTheme(QWidget* form, bool hideTitle)
{
    for (QObject* component : framework::Components(form))
        themeComponent(form, component, hideTitle);
}
