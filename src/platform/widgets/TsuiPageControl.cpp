/*
 * Skins a tab widget and shows or hides its tab bar.
 */
#include "platform/widgets/TsuiPageControl.h"

#include <QTabBar>

TsuiPageControl::TsuiPageControl(QWidget* parent) : QTabWidget(parent)
{
    applySkin();
}

void TsuiPageControl::setTabsVisible(bool visible)
{
    tabBar()->setVisible(visible);
}
