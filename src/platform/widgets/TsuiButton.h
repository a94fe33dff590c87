#pragma once

#include "platform/widgets/PermissionButton.h"

// The skin pack's push button: a QPushButton with a theme, a UI style, the
// permission flag SetCheckEnabled and a Tag. clicked() is its click event.
class TsuiButton : public widgets::PermissionButton
{
    Q_OBJECT

public:
    explicit TsuiButton(QWidget* parent = nullptr);
    TsuiButton(const QString& caption, QWidget* parent = nullptr);
};
