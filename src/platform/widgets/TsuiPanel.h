#pragma once

#include "platform/widgets/Skinnable.h"

#include <QFrame>

// The skin pack's panel: a plain container in the theme's panel colours.
class TsuiPanel : public QFrame, public widgets::Skinnable
{
    Q_OBJECT

public:
    explicit TsuiPanel(QWidget* parent = nullptr);

protected:
    QWidget* skinnedWidget() override { return this; }
};
