#pragma once

// The entry module: the steps both exports take to open a report form in the host.

#include "framework/EventGuard.h"
#include "framework/UnitBaseForm.h"
#include "shell/ExportSteps.h"
#include "shell/ModuleExports.h"
#include "shell/UnitSysParameter.h"

#include <memory>

// Opens a report form of class TForm in the host whose record was adopted: creates
// it without title bar, keeps it in `moduleVariable` when given, embeds it in
// ParentControl at the control's size, turns key preview off and shows it. A
// failure of the creation or of the showing handler (the page visit's refusal among
// them) raises and leaves no form behind: the form is freed (the report forms clear
// their module variable when destroyed).
template <class TForm>
TForm* EmbedNewForm(TForm** moduleVariable)
{
    auto form = std::make_unique<TForm>(nullptr, true);
    if (moduleVariable != nullptr)
        *moduleVariable = form.get();
    QWidget* parent = HostContext->ParentControl;
    form->setParent(parent);
    // At the parent's top left: a dialog that was never placed centres itself on its
    // parent when shown, which would push the embedded form's bottom out of sight.
    form->move(0, 0);
    form->resize(form->width(), parent->height());
    form->resize(parent->width(), form->height());
    form->setKeyPreview(false);
    form->Show();
    return form.release();
}

// The record and the host's main window taken over, then EmbedNewForm; failures
// raise.
template <class TForm>
TForm* OpenEmbeddedForm(PHostContext context, TForm** moduleVariable = nullptr)
{
    AdoptHostRecord(context);
    return EmbedNewForm<TForm>(moduleVariable);
}

// An export's body: the export steps with EmbedNewForm as the factory. The host gets
// the form, or null when opening it failed, after the guard showed the failure (a
// silent abort shows nothing). This is how a failure passes
// to the host through a C interface: no exception leaves it.
template <class TForm>
QWidget* OpenReportForHost(PHostContext context, TForm** moduleVariable = nullptr) noexcept
{
    return OpenForHost(context, [moduleVariable]() -> QWidget* {
        QWidget* form = nullptr;
        framework::RunGuarded([&] { form = EmbedNewForm<TForm>(moduleVariable); });
        return form;
    });
}
