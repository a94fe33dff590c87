#pragma once

#include "platform/widgets/PermissionButton.h"

// A small skinned button showing an arrow (the add and remove buttons between two
// lists). It is not a TsuiButton: the form-wide walks count the two kinds apart.
class TsuiArrowButton : public widgets::PermissionButton
{
    Q_OBJECT

public:
    explicit TsuiArrowButton(Qt::ArrowType arrow = Qt::RightArrow, QWidget* parent = nullptr);

    void setArrow(Qt::ArrowType arrow);
    Qt::ArrowType arrow() const { return m_arrow; }
    // Two arrows side by side ("add all", "delete all").
    void setDoubleArrow(bool doubled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::ArrowType m_arrow;
    bool m_double = false;
};
