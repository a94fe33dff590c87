#pragma once

// Opening a modal dialog through its module variable, the way the settings dialogs are
// opened: the module holds at most one instance of the dialog while it is shown.

#include <QDialog>
#include <QScopeGuard>
#include <functional>

namespace framework {

// Creates the dialog in `moduleVariable` when it holds none (no owner, title bar
// shown), lets `prepare` set it up, shows it modally and frees it afterwards, clearing
// the variable; the dialog is freed and the variable cleared also when preparing or
// showing raises, and the exception passes on. True when the dialog closed with OK.
template <class TDialog>
bool OpenModuleDialog(TDialog*& moduleVariable,
                      const std::function<void(TDialog&)>& prepare = nullptr)
{
    if (moduleVariable == nullptr)
        moduleVariable = new TDialog(nullptr);
    const auto release = qScopeGuard([&moduleVariable] {
        TDialog* dialog = moduleVariable;
        moduleVariable = nullptr;
        delete dialog;
    });
    if (prepare)
        prepare(*moduleVariable);
    return moduleVariable->ShowModal() == QDialog::Accepted;
}

} // namespace framework
