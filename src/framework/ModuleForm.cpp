#include "framework/ModuleForm.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/FormComponents.h"
#include "framework/HostPaths.h"
#include "framework/UnitCxGridLineDisplay.h"
#include "framework/UnitPub.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Connection.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/ViewLayoutStore.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TsuiForm.h"
#include "shell/UnitSysParameter.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QScopeGuard>

namespace framework {

ModuleForm::ModuleForm(QWidget* owner, const FormResource& resource, bool hideTitle,
                       const Behaviour& behaviour)
    : QDialog(owner), FHideTitle(hideTitle), m_behaviour(behaviour)
{
    InstallDefaultErrorDisplay();
    suiForm1 = BuildBaseFormResource(this, resource);
    // Themed before the controls are made: the theming of the whole form at its creation
    // then finds the frame's look in place, and nothing is polished twice.
    if (HostContext)
        ApplyFrameTheme(this, suiForm1, hideTitle);
    m_keyPreview = new KeyPreview(
        this, [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); });
    m_keyPreview->setObjectName(QStringLiteral("keyPreview"));
    setKeyPreview(true);
}

ModuleForm::~ModuleForm()
{
    RunGuarded([this] { BeginDestroy(); });
}

void ModuleForm::FinishCreate()
{
    if (m_created)
        return;
    FormCreate();
    m_created = true;
}

void ModuleForm::BeginDestroy()
{
    if (m_destroyed || !m_created)
        return;
    m_destroyed = true;
    FormDestroy();
}

void ModuleForm::LoadLanGuange() {}

void ModuleForm::FormCreate()
{
    EnsureIniFolder();
    FDllName = GetModuleBaseName();
    ModuleIniFileName = IniDir() + FDllName + QStringLiteral(".ini");
    LoadLanGuange();
    ApplyFormTheme(this, FHideTitle);
    AssignConnections(this, m_behaviour.connectByModuleName ? FDllName : QString());
    ApplyFuncRights(this, FDllName);
    ExportFuncList(this, FDllName);
}

void ModuleForm::FormShow()
{
    FcxGridIniName = CxGridIniName(FDllName, objectName());
    FPrinterPageInitName = PrinterPageInitName(FDllName, objectName());
    for (QObject* component : Components(this))
        restoreOnShow(component);
    LogPagePoint(1, windowTitle());
}

// One component of the showing walk; the first class that matches decides.
void ModuleForm::restoreOnShow(QObject* component)
{
    if (auto* grid = qobject_cast<TDBGridEh*>(component)) {
        if (grid->tag() == 0)
            RestoreGridLayout(grid, GridSection(this, grid));
    } else if (auto* navigator = qobject_cast<TZorvanNavigator*>(component)) {
        navigator->setShowHints(false);
    } else if (auto* view = qobject_cast<grid::BandedTableView*>(component)) {
        view->setOnCustomDrawIndicatorCell(&TCxGridLineDisplay::DrawIndicatorCell);
    } else if (auto* printer = qobject_cast<print::ComponentPrinter*>(component)) {
        const QString pageSetupFile = FPrinterPageInitName + printer->objectName();
        if (QFileInfo::exists(pageSetupFile))
            printer->loadPageSetup(pageSetupFile);
    }
    // Whatever the class: a view gets the user's layout from the form's cx file.
    auto* view = qobject_cast<grid::BandedTableView*>(component);
    if (view && QFileInfo::exists(FcxGridIniName)) {
        if (m_behaviour.sizeRowsBeforeRestore)
            view->optionsCustomize()->setDataRowSizing(true);
        grid::ViewLayoutStore::restore(*view, FcxGridIniName, {true, true});
    }
}

void ModuleForm::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        key = 0;
        close();
    }
}

void ModuleForm::FormClose(TCloseAction&) {}

void ModuleForm::done(int result)
{
    // A close asked for while the handler runs belongs to the closing under way, which
    // decides; a hidden form has nothing to close.
    if (m_closing)
        return;
    if (!isVisible()) {
        QDialog::done(result);
        return;
    }
    TCloseAction action = TCloseAction::caNone;
    m_closing = true;
    const auto handlerEnded = qScopeGuard([this] { m_closing = false; });
    RunGuarded([&] {
        TCloseAction asked = TCloseAction::caHide;
        FormClose(asked);
        action = asked;
    });
    if (action == TCloseAction::caHide)
        QDialog::done(result);
}

void ModuleForm::FormDestroy()
{
    if (!m_behaviour.swallowDestroyFailures) {
        closeVisitAndSaveLayouts();
        return;
    }
    try {
        closeVisitAndSaveLayouts();
    } catch (const db::Refusal& refusal) {
        // The visit procedure's refusal is told; the layouts stay unsaved.
        ShowRefusal(refusal);
    } catch (...) {
        // Any other failure of a form being destroyed has nobody left to tell.
    }
}

void ModuleForm::closeVisitAndSaveLayouts()
{
    closeVisit();
    for (QObject* component : Components(this))
        saveOnDestroy(component);
}

// One component of the destruction walk.
void ModuleForm::saveOnDestroy(QObject* component)
{
    if (auto* grid = qobject_cast<TDBGridEh*>(component)) {
        if (grid->tag() == 0)
            SaveGridLayout(grid, GridSection(this, grid));
        grid->cancelMode();
    } else if (auto* view = qobject_cast<grid::BandedTableView*>(component)) {
        if (!FcxGridIniName.isEmpty())
            grid::ViewLayoutStore::store(*view, FcxGridIniName, {});
    } else if (auto* printer = qobject_cast<print::ComponentPrinter*>(component)) {
        if (!FPrinterPageInitName.isEmpty())
            printer->savePageSetup(FPrinterPageInitName + printer->objectName());
    } else if (auto* connection = qobject_cast<db::Connection*>(component)) {
        // The form's own history connection: closed here, freed with the form.
        if (m_behaviour.closeOwnConnections)
            connection->close();
    }
}

void ModuleForm::ReLoadGridColumnInfo()
{
    if (!QFileInfo::exists(FcxGridIniName))
        return;
    for (QObject* component : Components(this)) {
        if (auto* view = qobject_cast<grid::BandedTableView*>(component))
            grid::ViewLayoutStore::restore(*view, FcxGridIniName, {true, true});
    }
}

// Only a visit that showing opened is closed: a form destroyed before it was shown (its
// creation failed) has none, and the procedure would report the missing record.
void ModuleForm::closeVisit()
{
    if (FPointID != 0)
        LogPagePoint(2, windowTitle());
}

void ModuleForm::LogPagePoint(int PointType, const QString& PageName)
{
    FPointID = framework::LogPagePoint(FPointID, PointType, PageName,
                                       m_behaviour.askVisitProcedureExists);
}

QSize ModuleForm::minimumSizeHint() const
{
    return suiForm1 != nullptr ? suiForm1->minimumSizeHint() : QDialog::minimumSizeHint();
}

int ModuleForm::ShowModal()
{
    m_showRunByCaller = true;
    const auto handlerRunByShowEvent = qScopeGuard([this] { m_showRunByCaller = false; });
    FormShow();
    return widgets::ModalRunner::exec(*this);
}

void ModuleForm::Show()
{
    m_showRunByCaller = true;
    const auto handlerRunByShowEvent = qScopeGuard([this] { m_showRunByCaller = false; });
    FormShow();
    show();
}

void ModuleForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_showRunByCaller)
        RunGuarded([this] { FormShow(); });
}

void ModuleForm::keyPressEvent(QKeyEvent* event)
{
    if (!keyPreview()) {
        // Without the preview the form hears only the keys that reach the form itself.
        if (m_keyPreview->addressedToForm(event)) {
            int key = event->key();
            RunGuarded([&] { FormKeyDown(key, event->modifiers()); });
            if (key == 0)
                return;
        }
    }
    // Escape means only what FormKeyDown makes of it (QDialog would reject).
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace framework
