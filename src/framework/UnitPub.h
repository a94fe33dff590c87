#pragma once

// The common services every form of the module uses: the message dialog, themes over a
// whole form, button rights and the function list file, connections (host or history
// database), single-value queries, grid layouts, report grids built from the
// database, Excel export, print preview and the numeric keypad.

#include "framework/ComponentClasses.h"

#include <QString>
#include <QStringList>

// BaseDir + "ini/" + module base name + ".ini"; set at every form creation.
extern QString ModuleIniFileName;

// --- messages ---------------------------------------------------------------------------
// Kind 0/1: one OK button (result 1); 2: No/Yes (7/6, closing counts as No);
// 3: Cancel/Yes/No (2/6/7); 4: Cancel/Save/Don't save (2/6/7), for an unsaved change
// (closing gives 0, as a cancel). checkTran 1 runs "EXEC KQ_HV_CheckTran" first.
int ShowMessageDialog(const QString& msg, const QString& detail, int kind, int checkTran,
                      bool optionFlag);

// --- forms ------------------------------------------------------------------------------
void RelayoutForm(QWidget* form);
void ApplyFormTheme(QWidget* form, bool hideTitle);
// The part of ApplyFormTheme for the form's skin frame alone. A form gives its frame its
// theme before its controls exist, so that they are polished once, under that theme.
void ApplyFrameTheme(QWidget* form, TsuiForm* frame, bool hideTitle);
bool CheckFuncRight(const QString& funcKey, int staffId);
void ApplyFuncRights(QWidget* form, const QString& dllName);
void ExportFuncList(QWidget* form, const QString& dllName);
void AssignConnections(QWidget* form, const QString& dllName);
// Opens `connection` (created by the caller) on HistoryConnStr; failure shows the message
// (unless formName is "Temp_Operate") and sets HistoryState 0.
void OpenHistoryConnection(db::Connection*& connection, const QString& formName);
QString GetSingleValue(const QString& sql);
void SaveGridLayout(TDBGridEh* grid, const QString& section);
void RestoreGridLayout(TDBGridEh* grid, const QString& section);
// The file name this module was loaded from, without folder and extension.
QString GetModuleBaseName();

// --- report grids -----------------------------------------------------------------------
bool BuildBandedColumns(grid::BandedTableView* view, db::DataSet* columnDefs, bool clearFirst,
                        const QString& namePrefix, bool thousandsFormat);
bool ApplyViewStyle(grid::BandedTableView* view, db::DataSet* styleDefs);
// The object that owns the last segment of a dotted property path.
QObject* ResolvePropertyOwner(QObject* root, const QString& path);
void ExportGridToExcel(TcxGrid* grid, const QString& title, int intArg, bool flag1, bool flag2,
                       const QString& extraLine);
// The page header and footer of the reports' prints: the title at the top with the two
// header texts below it, the two footer texts beside the page number and count (宋体 12).
void SetReportPageTitles(print::PageSetup& setup, const QString& title, const QString& headerLeft,
                         const QString& headerRight, const QString& footerLeft,
                         const QString& footerRight);
void PrintGridPreview(print::ComponentPrinter* printer, const QString& title,
                      const QString& headerLeft, const QString& headerRight,
                      const QString& footerLeft, const QString& footerRight);

// A kind of file the reports save: the dialog's caption and name, its filter, the suffix.
struct ExportFileKind
{
    QString caption;
    QString filter;
    QString suffix;
    QString dialogName;
};
// Asks where to save a file of this kind, suggesting the title as its name in the
// user's documents folder (the same dialog for every export); empty when cancelled.
QString AskExportFileName(QWidget* parent, const QString& title, const ExportFileKind& kind);
// Asks for a folder to save several files into, starting where the exports save; empty
// when cancelled.
QString AskExportFolder(QWidget* parent, const QString& caption);
// A title as a file name with the suffix: characters no file system takes become "_".
QString ExportFileName(const QString& title, const QString& suffix);
// Tells the user where an export was saved, once its file is written.
void ShowExportedFile(const QString& fileName);

// --- numeric input ----------------------------------------------------------------------
// The value typed on the keypad dialog, or -1 when it was cancelled; the unit, when
// given, shows beside the number.
long double InputNumber(int dataType, const QString& caption, int maxLength, double defaultValue,
                        int pointLen, const QString& unit = QString());
