/*
 * Skins a group box by setting the theme's style sheet, plus its own background rule unless the
 * parent's colour is wanted.
 */
#include "platform/widgets/TsuiGroupBox.h"

TsuiGroupBox::TsuiGroupBox(QWidget* parent) : QGroupBox(parent)
{
    applySkin();
}

TsuiGroupBox::TsuiGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    applySkin();
}

void TsuiGroupBox::setParentColor(bool useParentColor)
{
    m_parentColor = useParentColor;
    applySkin();
}

void TsuiGroupBox::applySkin()
{
    QString sheet = activeTheme().styleSheet();
    // The sheet is rebuilt in full, so switching to the parent's colour drops the rule.
    if (!m_parentColor)
        sheet += QStringLiteral("\nTsuiGroupBox { background: %1; }\n")
                     .arg(activeTheme().color(QStringLiteral("formFace"), Qt::lightGray).name());
    setStyleSheet(sheet);
}
