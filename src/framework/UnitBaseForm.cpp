/*
 * Hands ModuleForm the names, size, theme source and option switches of this base; the
 * one-argument constructor delegates with the title bar kept, so the switches are set in a single
 * place.
 */
#include "framework/UnitBaseForm.h"

TBaseForm::TBaseForm(QWidget* owner) : TBaseForm(owner, false) {}

TBaseForm::TBaseForm(QWidget* owner, bool HideTitle)
    : framework::ModuleForm(owner,
                            {QStringLiteral("BaseForm"), QStringLiteral("FrmBase"), QSize(632, 443),
                             widgets::UIStyle::FromThemeFile},
                            HideTitle,
                            {.connectByModuleName = true,
                             .sizeRowsBeforeRestore = true,
                             .closeOwnConnections = true,
                             .swallowDestroyFailures = true,
                             .askVisitProcedureExists = true})
{
}
