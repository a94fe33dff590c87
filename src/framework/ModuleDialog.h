#pragma once

// Opens one of the module's dialogs the way its buttons do: the form kept in its module
// variable is created when the variable is empty (no owner, title bar shown), shown
// modally, then freed and the variable cleared, also when showing it fails.

#include <QScopeGuard>

namespace framework {

template <class TForm> void ShowModuleDialog(TForm*& moduleVariable)
{
    if (moduleVariable == nullptr)
        moduleVariable = new TForm(nullptr);
    const auto release = qScopeGuard([&moduleVariable] {
        delete moduleVariable;
        moduleVariable = nullptr;
    });
    moduleVariable->ShowModal();
}

} // namespace framework
