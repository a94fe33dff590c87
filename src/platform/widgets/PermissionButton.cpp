#include "platform/widgets/PermissionButton.h"

#include <QEvent>

namespace widgets {

PermissionButton::PermissionButton(QWidget* parent) : QPushButton(parent) {}

PermissionButton::PermissionButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
}

void PermissionButton::SetCheckEnabled(bool allowed)
{
    m_allowed = allowed;
    applyEnabled();
}

void PermissionButton::setEnabled(bool enabled)
{
    m_requested = enabled;
    applyEnabled();
}

void PermissionButton::applyEnabled()
{
    QPushButton::setEnabled(m_requested && m_allowed);
}

void PermissionButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (m_allowed) {
            // Whoever changed it, an explicit disable is what was last asked for.
            m_requested = !testAttribute(Qt::WA_ForceDisabled);
        } else if (isEnabled()) {
            // Enabled through a QWidget pointer while the right is withdrawn: keep the
            // request for later and stay disabled.
            m_requested = true;
            QPushButton::setEnabled(false);
        }
    }
    QPushButton::changeEvent(event);
}

} // namespace widgets
