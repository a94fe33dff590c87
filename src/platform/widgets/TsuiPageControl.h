#pragma once

#include "platform/widgets/Skinnable.h"

#include <QTabWidget>

// The skin pack's page control. Its tabs can be hidden, leaving only the active page
// (a working area that the form switches in code).
class TsuiPageControl : public QTabWidget, public widgets::Skinnable
{
    Q_OBJECT

public:
    explicit TsuiPageControl(QWidget* parent = nullptr);

    void setTabsVisible(bool visible);
    void setActivePage(QWidget* page) { setCurrentWidget(page); }

protected:
    QWidget* skinnedWidget() override { return this; }
};
