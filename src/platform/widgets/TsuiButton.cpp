/*
 * Both constructors end by applying the skin, so a new button starts out themed.
 */
#include "platform/widgets/TsuiButton.h"

TsuiButton::TsuiButton(QWidget* parent) : widgets::PermissionButton(parent)
{
    applySkin();
}

TsuiButton::TsuiButton(const QString& caption, QWidget* parent)
    : widgets::PermissionButton(caption, parent)
{
    applySkin();
}
