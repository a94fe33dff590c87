#pragma once

// What every report form of the module does around its grid, in one piece that the
// forms hold (they do not derive from it): the report procedure called the module's
// way, the layout built from its layout call, the view style applied at showing,
// printing and export with the report footers. A form names its components, sets its
// own inputs of the procedure and may adjust the view each time its layout is built.

#include "framework/ComponentClasses.h"
#include "framework/QueryDescription.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace framework {

// The components of a report form that the piece works on.
struct ReportComponents
{
    TcxGrid* grid = nullptr;
    grid::BandedTableView* view = nullptr;
    // The data call (result types 1 and 2).
    db::StoredProc* dataProc = nullptr;
    // The layout call (result type 0), whose two result sets are handed on to the
    // view-style and the column-definition data sets.
    db::StoredProc* layoutProc = nullptr;
    db::StoredProc* viewStyle = nullptr;
    db::StoredProc* columnDefs = nullptr;
    print::ComponentPrinter* printer = nullptr;
};

class ReportPiece
{
public:
    // Sets the form's own inputs of the procedure for a call of this result type; the
    // result type and the error parameters are the piece's.
    using ParameterSetter = std::function<void(db::StoredProc& proc, int resultType)>;
    // Runs after every layout build whose call and columns both succeeded.
    using LayoutHook = std::function<void()>;

    ReportPiece(QWidget* form, QString procedureName, ReportComponents components,
                ParameterSetter parameters, LayoutHook afterLayout = {});

    // Calls the report procedure: 0 the layout call into layoutProc (its two result
    // sets then in viewStyle and columnDefs), any other type the data call. A non-zero
    // @ErrorCode is shown as "错误：" + message and the call still counts as done; an
    // exception is shown (framework/Failures.h) and the result is false.
    bool RunReportProcedure(int resultType);
    // The layout call and the columns built from it, under the SQL-wait cursor; the
    // form's hook follows when both succeeded. Also what "恢复列头" does.
    void BuildReportLayout();
    // The view style at showing. Without one (no result set, or a failure) the form
    // closes itself from the event loop and the result is false.
    bool ApplyViewStyleOrClose();

    // How the form describes the query its inputs make (period and filters). Each data
    // call keeps the description of its inputs: the printout, the workbook and the
    // pictures name what the rows show, also when the inputs changed after the query.
    void DescribeQueryWith(std::function<QueryDescription()> describer);
    // The description of the rows shown; before any data call, that of the inputs now.
    QueryDescription ShownQuery() const;

    // Print preview with the title and header lines, and the footers of every report:
    // who prints, and when.
    void Print(const QString& title, const QString& headerLeft, const QString& headerRight) const;
    // The same with the shown query in the page header: the period at the left, the
    // filters at the right.
    void Print(const QString& title) const;
    // Excel export of the grid with the title and the extra line.
    void Export(const QString& title, const QString& extraLine) const;
    // The same with the shown query as the extra line.
    void Export(const QString& title) const;
    // A picture of the rows (a chart) with the title and the shown query written above it.
    QImage CaptionedPicture(const QImage& picture, const QString& title) const;

private:
    QWidget* m_form;
    QString m_procedureName;
    ReportComponents m_components;
    ParameterSetter m_parameters;
    LayoutHook m_afterLayout;
    std::function<QueryDescription()> m_describer;
    std::optional<QueryDescription> m_shownQuery;
};

// The footers of every report print: who prints ("打印人:" + the user) and when
// ("打印时间:" + now, to the second).
QString PrintedByFooter();
QString PrintTimeFooter();

// The selected entry's code read as an integer; `fallback` for the "all" entry or a
// code that is not a number.
int SelectedCode(const TComboBoxCode* list, int fallback);

// Both pickers on the day before the business day, each with its own business-day
// lookup.
void PresetToDayBeforeBusinessDay(widgets::DatePicker* begin, widgets::DatePicker* end);

// A report form takes its own keys (Escape closes it) only when it is not embedded.
bool TakesFormKeys(const QWidget* form);

// The id text of the batch procedures: each id followed by "|", the last one too.
QString IdListText(const QStringList& ids);

// Runs a batch procedure of an id text on `proc` as a command without result set (the
// approval, the re-upload): @OpenBarCheckoutIDStr, the caller's further inputs,
// @ErrorCode -1 and null messages. A non-zero @ErrorCode is thrown as its db::Refusal;
// other exceptions pass to the caller too.
void RunBatchProcedure(db::StoredProc& proc, const QString& procedureName, const QString& idText,
                       const std::function<void(db::StoredProc&)>& moreInputs = {});

} // namespace framework
