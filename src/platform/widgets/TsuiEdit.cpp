/*
 * Applies the skin as soon as the line edit is built.
 */
#include "platform/widgets/TsuiEdit.h"

TsuiEdit::TsuiEdit(QWidget* parent) : QLineEdit(parent)
{
    applySkin();
}
