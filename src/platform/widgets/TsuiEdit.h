/*
 * A line edit that hands itself to the skinning base as the widget to skin.
 */
#pragma once

#include "platform/widgets/Skinnable.h"

#include <QLineEdit>

// The skin pack's single-line edit.
class TsuiEdit : public QLineEdit, public widgets::Skinnable
{
    Q_OBJECT

public:
    explicit TsuiEdit(QWidget* parent = nullptr);

protected:
    QWidget* skinnedWidget() override { return this; }
};
