#pragma once

// The base of the module's small dialogs (the numeric keypad), the twin of TBaseForm on
// framework::ModuleForm. Where it differs: always with its title bar, the host's
// connection unless the host works on the history database, no data-row sizing before
// a banded view is restored, a page-visit record on every showing without asking
// whether the procedure exists, and a destruction handler whose failures pass on.
//
// Its owner calls BeginDestroy() before deleting it to hear about the failures of the
// destruction handler; the destructor shows them otherwise.

#include "framework/ModuleForm.h"

class TBaseDialogForm : public framework::ModuleForm
{
    Q_OBJECT

public:
    explicit TBaseDialogForm(QWidget* owner = nullptr);
};
