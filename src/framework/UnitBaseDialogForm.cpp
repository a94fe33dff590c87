#include "framework/UnitBaseDialogForm.h"

// The stored DeepBlue style of the skin frame is replaced by the host's theme at
// creation.
TBaseDialogForm::TBaseDialogForm(QWidget* owner)
    : framework::ModuleForm(owner,
                            {QStringLiteral("BaseDialogForm"), QStringLiteral("BaseDialogForm"),
                             QSize(864, 495), widgets::UIStyle::DeepBlue},
                            false,
                            {.connectByModuleName = false,
                             .sizeRowsBeforeRestore = false,
                             .closeOwnConnections = false,
                             .swallowDestroyFailures = false,
                             .askVisitProcedureExists = false})
{
}
