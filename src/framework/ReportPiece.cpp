/*
 * Runs a report's stored procedure and feeds its answer to the grid, the printer and the export.
 * Result type 0 fetches the layout: its first result set becomes the view style, its second the
 * column definitions from which the bands are built. Other types fetch data into the data
 * procedure, after which the query's description is stored for titles and captions. The form
 * supplies parameters and descriptions through callbacks. The free functions at the end serve
 * report forms directly: footers, codes, preset dates and batch calls.
 */
#include "framework/ReportPiece.h"

#include "framework/Failures.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/print/CaptionedImage.h"
#include "platform/widgets/DatePicker.h"
#include "shell/UnitSysParameter.h"

#include <QDateTime>
#include <QMetaObject>
#include <QWidget>

namespace framework {

namespace {

// A data set that holds a copy of another one's rows (the layout call's first result
// set stays in the procedure and is handed on to the view-style data set).
void copyRows(const db::DataSet& from, db::DataSet& to)
{
    // The rows are copied rather than moved out, because the source must stay open for its next
    // result set to be fetched.
    QVector<QVector<QVariant>> rows;
    rows.reserve(from.rowCount());
    for (int row = 0; row < from.rowCount(); ++row)
        rows.append(from.row(row));
    to.open(from.fields(), std::move(rows));
}

} // namespace

ReportPiece::ReportPiece(QWidget* form, QString procedureName, ReportComponents components,
                         ParameterSetter parameters, LayoutHook afterLayout)
    : m_form(form), m_procedureName(std::move(procedureName)), m_components(components),
      m_parameters(std::move(parameters)), m_afterLayout(std::move(afterLayout))
{
}

bool ReportPiece::RunReportProcedure(int resultType)
{
    // The layout call has a data set of its own, so restoring the columns does not close the data
    // rows on display.
    db::StoredProc& proc = resultType == 0 ? *m_components.layoutProc : *m_components.dataProc;
    SqlWaitCursor wait;
    try {
        // The order matters: the old result is closed before the procedure name changes, and the
        // parameters are refreshed for that name before values are set.
        proc.close();
        proc.setProcedureName(m_procedureName);
        proc.refreshParameters();
        proc.setParameter(u"@ResultType", resultType);
        m_parameters(proc, resultType);
        db::prepareErrorParameters(proc);
        proc.setParameter(u"@ErrorMessage", QString());
        proc.setParameter(u"@ExceptMessage", QString());
        proc.open();
        const db::ProcedureOutcome outcome = db::readOutcome(proc);
        // A refusal is an answer of the procedure, not an exception: it is shown, and the code
        // below still takes the result sets.
        if (outcome.failed())
            ShowRefusal(outcome.refusal(), QStringLiteral("错误："));
        if (resultType == 0) {
            // The first result set has to be copied before nextResultSet moves the procedure on to
            // the second.
            copyRows(proc, *m_components.viewStyle);
            proc.nextResultSet(*m_components.columnDefs);
        } else if (m_describer) {
            // The description is taken once the call has gone through, so inputs changed later do
            // not alter what a printout says about these rows. After an exception the previous
            // description stays.
            m_shownQuery = m_describer();
        }
        return true;
    } catch (const std::exception& error) {
        // The user stopped the query: nothing to tell.
        if (!wait.cancelled())
            ShowFailure(error, 1);
        return false;
    }
}

void ReportPiece::BuildReportLayout()
{
    SqlWaitCursor wait;
    if (!RunReportProcedure(0))
        return;
    // The hook is optional and runs only when the columns were built, so it can rely on finding
    // them.
    if (BuildBandedColumns(m_components.view, m_components.columnDefs, true,
                           QStringLiteral("cxgcol"), false) &&
        m_afterLayout)
        m_afterLayout();
}

bool ReportPiece::ApplyViewStyleOrClose()
{
    if (ApplyViewStyle(m_components.view, m_components.viewStyle))
        return true;
    // The close is queued to run from the event loop, after the current handler has returned,
    // since the form may still be in the middle of being shown. With the form as context, the call
    // is dropped if the form is destroyed first.
    QMetaObject::invokeMethod(
        m_form, [form = m_form] { form->close(); }, Qt::QueuedConnection);
    return false;
}

void ReportPiece::DescribeQueryWith(std::function<QueryDescription()> describer)
{
    m_describer = std::move(describer);
}

QueryDescription ReportPiece::ShownQuery() const
{
    // Until a data call has gone through, the current inputs are described instead; without a
    // describer the result is empty.
    if (m_shownQuery)
        return *m_shownQuery;
    return m_describer ? m_describer() : QueryDescription();
}

void ReportPiece::Print(const QString& title, const QString& headerLeft,
                        const QString& headerRight) const
{
    PrintGridPreview(m_components.printer, title, headerLeft, headerRight, PrintedByFooter(),
                     PrintTimeFooter());
}

void ReportPiece::Print(const QString& title) const
{
    // One copy of the description supplies both header texts: the period on the left, the filters
    // on the right.
    const QueryDescription shown = ShownQuery();
    Print(title, shown.periodLine(), shown.filterLine());
}

void ReportPiece::Export(const QString& title, const QString& extraLine) const
{
    ExportGridToExcel(m_components.grid, title, 0, false, true, extraLine);
}

void ReportPiece::Export(const QString& title) const
{
    Export(title, ShownQuery().extraLine());
}

QImage ReportPiece::CaptionedPicture(const QImage& picture, const QString& title) const
{
    return print::captionedImage(picture, title, ShownQuery().lines());
}

QString PrintedByFooter()
{
    return QStringLiteral("打印人:") + HostText(HostContext->UserName);
}

QString PrintTimeFooter()
{
    return QStringLiteral("打印时间:") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int SelectedCode(const TComboBoxCode* list, int fallback)
{
    bool isNumber = false;
    // A code of " 12 " gives 12. An empty code, one like "A1" or a number too large for int gives
    // the fallback.
    const int code = list->GetCodeValue().trimmed().toInt(&isNumber);
    return isNumber ? code : fallback;
}

void PresetToDayBeforeBusinessDay(widgets::DatePicker* begin, widgets::DatePicker* end)
{
    // Both pickers get the same single day: a business date of 2026-03-01 presets 2026-02-28 in
    // each.
    for (widgets::DatePicker* picker : {begin, end})
        picker->setDate(FromHostDateTime(GetBusinessDate(HostContext)).date().addDays(-1));
}

bool TakesFormKeys(const QWidget* form)
{
    // A form with a parent widget counts as embedded and leaves the keys alone.
    return form->parentWidget() == nullptr;
}

QString IdListText(const QStringList& ids)
{
    QString text;
    // Each id is followed by the separator, the last one too: "3" and "8" give "3|8|", and an
    // empty list gives an empty text.
    for (const QString& id : ids)
        text += id + u'|';
    return text;
}

void RunBatchProcedure(db::StoredProc& proc, const QString& procedureName, const QString& idText,
                       const std::function<void(db::StoredProc&)>& moreInputs)
{
    // The batch writes: it runs to its end.
    SqlWaitCursor wait(widgets::LongTask::Stop::NotCancelable);
    proc.close();
    proc.setProcedureName(procedureName);
    proc.refreshParameters();
    proc.setParameter(u"@OpenBarCheckoutIDStr", idText);
    // The extra inputs are set after the parameters are refreshed and before the call; an empty
    // function means there are none.
    if (moreInputs)
        moreInputs(proc);
    db::prepareErrorParameters(proc);
    proc.execute();
    // Nothing is caught here, unlike in RunReportProcedure, so the caller has to handle a failure.
    db::readOutcome(proc).requireSuccess();
}

} // namespace framework
