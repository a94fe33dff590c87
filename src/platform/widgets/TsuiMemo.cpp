/*
 * Applies the skin as soon as the text edit is built.
 */
#include "platform/widgets/TsuiMemo.h"

TsuiMemo::TsuiMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    applySkin();
}
