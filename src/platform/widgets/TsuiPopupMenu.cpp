/*
 * Skins a menu and finds its entries by object name.
 */
#include "platform/widgets/TsuiPopupMenu.h"

TsuiPopupMenu::TsuiPopupMenu(QWidget* parent) : QMenu(parent)
{
    applySkin();
}

QAction* TsuiPopupMenu::addItem(const QString& name, const QString& caption)
{
    QAction* action = addAction(caption);
    action->setObjectName(name);
    return action;
}

// Returns the first match, or null when no direct entry has the name.
QAction* TsuiPopupMenu::itemByName(const QString& name) const
{
    for (QAction* action : actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}
