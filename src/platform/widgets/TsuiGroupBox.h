#pragma once

#include "platform/widgets/Skinnable.h"

#include <QGroupBox>

// The skin pack's group box. With parentColor it takes its parent's background
// instead of the theme's.
class TsuiGroupBox : public QGroupBox, public widgets::Skinnable
{
    Q_OBJECT

public:
    explicit TsuiGroupBox(QWidget* parent = nullptr);
    TsuiGroupBox(const QString& caption, QWidget* parent = nullptr);

    void setParentColor(bool useParentColor);
    bool parentColor() const { return m_parentColor; }

protected:
    QWidget* skinnedWidget() override { return this; }
    void applySkin() override;

private:
    bool m_parentColor = false;
};
