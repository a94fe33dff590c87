/*
 * Applies the skin as soon as the frame is built.
 */
#include "platform/widgets/TsuiPanel.h"

TsuiPanel::TsuiPanel(QWidget* parent) : QFrame(parent)
{
    applySkin();
}
