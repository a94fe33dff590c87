#pragma once

// The base of the module's report forms and settings dialogs: the host's skin theme,
// its connection (or the history database), button rights, the function list, a
// page-visit record while the form is shown, and the user's grid layouts, all from
// framework::ModuleForm. What is its own: a form may be embedded without its title bar,
// AssignConnections gets the module name, banded views let the user size their data
// rows, the destruction handler closes the form's own connections and swallows every
// failure, and a page visit first asks whether the database has the procedure.

#include "framework/ModuleForm.h"

class TBaseForm : public framework::ModuleForm
{
    Q_OBJECT

public:
    explicit TBaseForm(QWidget* owner = nullptr);
    TBaseForm(QWidget* owner, bool HideTitle);
};
