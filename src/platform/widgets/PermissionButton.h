#pragma once

#include "platform/widgets/Skinnable.h"

#include <QPushButton>

namespace widgets {

// A push button with the skin pack's permission flag: once SetCheckEnabled(false)
// has withdrawn the right, the button stays disabled whatever later setEnabled calls
// or parent enablings do, and it no longer clicks. Restoring the flag gives the
// button back the enabled state that was last asked for.
//
// setEnabled is hidden here (QWidget's is not virtual); a call through a QWidget
// pointer is caught as well, since the button disables itself again when it is
// enabled without the right.
class PermissionButton : public QPushButton, public Skinnable
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    explicit PermissionButton(QWidget* parent = nullptr);
    PermissionButton(const QString& caption, QWidget* parent = nullptr);

    void SetCheckEnabled(bool allowed);

    void setEnabled(bool enabled);
    // The state asked for with setEnabled, whatever the permission.

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    QWidget* skinnedWidget() override { return this; }
    void changeEvent(QEvent* event) override;

private:
    void applyEnabled();

    bool m_allowed = true;
    bool m_requested = true;
    int m_tag = 0;
};

} // namespace widgets
