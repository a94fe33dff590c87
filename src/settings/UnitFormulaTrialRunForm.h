#pragma once

// The trial window of the performance item settings: the edited formula evaluated over
// the checkouts of a range of business days (by default the seven before the current
// one), per sales manager beside the item's stored formula, with the commission each
// would give at the manager's current rate and a total row. Nothing is stored.

#include "framework/ComponentClasses.h"
#include "framework/UnitBaseForm.h"
#include "settings/FormulaTrialRun.h"

class TFormulaTrialRunForm : public TBaseForm
{
    Q_OBJECT

public:
    // How many business days before the current one the window starts with.
    static constexpr int defaultDays = 7;

    explicit TFormulaTrialRunForm(QWidget* AOwner = nullptr);

    // What to try; set before the window is shown.
    void setTrial(const FormulaTrial& trial);

    // Components, in creation order.
    TsuiPanel* pnlTop = nullptr;
    QLabel* lblItem = nullptr;
    QLabel* lblFormula = nullptr;
    QLabel* lblBusiTime = nullptr;
    widgets::DatePicker* dtp_BeginDate = nullptr;
    QLabel* lblDateTo = nullptr;
    widgets::DatePicker* dtp_EndDate = nullptr;
    TsuiButton* btn_Query = nullptr;
    TDBGridEh* dbgrdhTrialRun = nullptr;
    TsuiPanel* pnlBottom = nullptr;
    QLabel* lblNote = nullptr;
    TsuiButton* btn_Close = nullptr;

    void btn_QueryClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The trial's data call, which RunFormulaTrial opens, and the grid's source of it.
    db::StoredProc* spTrialRun = nullptr;
    widgets::DataSource* dsTrialRun = nullptr;

    void createComponents();
    void createTopBar(QWidget* client);
    void createGrid(QWidget* client);
    void createBottomBar(QWidget* client);
    void connectHandlers();
    void dbgrdhTrialRunGetCellParams(widgets::CellParams& params);
    void PresetDates();

    FormulaTrial m_trial;
};
