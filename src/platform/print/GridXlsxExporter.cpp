/*
 * Writes a view to an xlsx workbook: title, optional extra line, band and column headers, rows and
 * footer. write() opens the workbook in row-streaming mode, a SheetWriter fills the one sheet
 * strictly from top to bottom, and the closed file is then passed to storeXlsxNumbersShortest().
 * SheetWriter keeps the next sheet row in m_row and one ColumnPlan per visible column, made before
 * the first row. Library errors become exceptions through check(); an exception while filling, or
 * a stop by the progress callback, removes the file again.
 */
#include "platform/print/GridXlsxExporter.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/print/WritableFile.h"
#include "platform/print/XlsxNumbers.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>
#include <xlsxwriter.h>

namespace print {

namespace {

const QString defaultDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
const QString defaultDateFormat = QStringLiteral("yyyy-mm-dd");
// Converts a width in screen pixels to the sheet's width in characters: 140 pixels become 20.
constexpr double pixelsPerCharacter = 7.0;

enum class Style { Title, Extra, Header, Cell, Group, Footer };

uint8_t alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    if (alignment & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    return LXW_ALIGN_LEFT;
}

// Turns an error code of the library into an exception, so that a failed cell stops the export and
// reaches the cleanup in write().
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("Excel 文件写入失败: ") + lxw_strerror(error));
}

// Formats are made once per combination and shared by every cell that uses it.
class Formats
{
public:
    // The workbook owns the formats and frees them when it is closed. This class only keeps
    // pointers, and none may be used after that.
    explicit Formats(lxw_workbook* workbook) : m_workbook(workbook) {}

    lxw_format* get(Style style, const QString& numberFormat = QString(),
                    uint8_t align = LXW_ALIGN_LEFT)
    {
        // A right-aligned data cell with two decimals has the key 3|3|0.00. The number format
        // comes last because it is free text and may itself hold the separator.
        const QString key =
            QString::number(int(style)) + u'|' + QString::number(align) + u'|' + numberFormat;
        const auto found = m_formats.constFind(key);
        if (found != m_formats.constEnd())
            return *found;
        lxw_format* format = workbook_add_format(m_workbook);
        format_set_align(format, align);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        switch (style) {
        case Style::Title:
            format_set_bold(format);
            format_set_font_size(format, 14);
            break;
        case Style::Header:
        case Style::Footer:
            format_set_bold(format);
            format_set_border(format, LXW_BORDER_THIN);
            format_set_bg_color(format, 0xD9D9D9);
            break;
        case Style::Group:
            format_set_bold(format);
            break;
        case Style::Extra:
        case Style::Cell:
            break;
        }
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    QHash<QString, lxw_format*> m_formats;
};

// A number the grid shows as text ("5.00"), perhaps with a note in brackets after it
// ("4.62(混合)"): its value, and a format of its places that shows the note as the grid
// does. Codes are no numbers: a text with a leading zero ("007") or more digits than a
// sheet's number keeps exactly stays text.
struct NumberInText
{
    db::Decimal value;
    QString format;
};

// Gives nothing unless the whole text is a number with an optional note. 4.62(混合) yields the value
// 4.62 and two places, hence the format 0.00 followed by the note in quotes; the cell can be
// calculated with and still shows its note.
std::optional<NumberInText> numberInText(const QString& text)
{
    // Group 1 is the number, group 2 its decimals, group 3 the note with its brackets. Quotes and
    // backslashes are barred from the note because it goes between quotes in the format, where
    // they would end or alter the literal.
    static const QRegularExpression pattern(
        QStringLiteral("^(-?(?:0|[1-9][0-9]*)(?:\\.([0-9]+))?)(\\([^()\"\\\\]*\\))?$"));
    // A double gives back any decimal number of up to 15 digits unchanged. Digits on both sides of
    // the point count, so 1234567890.123456 with its 16 stays text.
    constexpr int exactDigits = 15;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString number = match.captured(1);
    const qsizetype digits = std::count_if(number.cbegin(), number.cend(),
                                           [](QChar c) { return c.isDigit(); });
    const std::optional<db::Decimal> value = db::Decimal::parse(number);
    if (digits > exactDigits || !value)
        return std::nullopt;
    const qsizetype places = match.captured(2).size();
    QString format = places > 0 ? QStringLiteral("0.") + QString(places, u'0') : QStringLiteral("0");
    if (match.hasCaptured(3))
        format += u'"' + match.captured(3) + u'"';
    return NumberInText{*value, format};
}

// Milliseconds become a fraction of the seconds: 5 s 250 ms give 5.25. The clock time is taken as
// it stands, with no change of time zone.
lxw_datetime toSpreadsheetDate(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// What a column writes: its field, alignment and the formats of its numbers and dates.
struct ColumnPlan
{
    const grid::BandedColumn* column = nullptr;
    // Index in the data set; a negative one leaves the column's data cells empty, while its header
    // is still written.
    int field = -1;
    uint8_t align = LXW_ALIGN_LEFT;
    lxw_format* text = nullptr;
    lxw_format* number = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_format* footer = nullptr;
    lxw_format* groupFooter = nullptr;
    // Without a pattern of its own, a decimal cell keeps its places: a format per scale,
    // made when the first value of that scale comes.
    bool patterned = false;
    // The index is the scale; an entry is null until cellDecimalFormat() first needs it.
    std::array<lxw_format*, 39> byScale{};
};

// Fills one sheet, once, from its first row down. The workbook must stay open while it works,
// since the sheet and all formats belong to it.
class SheetWriter
{
public:
    SheetWriter(grid::BandedTableView& view, lxw_workbook* workbook, lxw_worksheet* sheet)
        : m_view(view), m_sheet(sheet), m_formats(workbook)
    {
        const db::DataSet* data = view.dataSet();
        for (const grid::BandedColumn* column : view.visibleColumns()) {
            ColumnPlan plan;
            plan.column = column;
            plan.field = data ? data->fieldIndex(column->fieldName()) : -1;
            const uint8_t align = alignmentOf(column->cellAlignment());
            plan.align = align;
            plan.patterned = !column->numberPattern().isEmpty();
            const bool dateColumn = column->editorKind() == grid::BandedColumn::ekDateEdit;
            plan.text = m_formats.get(Style::Cell, QString(), align);
            // The display format of a date column is a date pattern, so it is not read as a number
            // format; a number in such a column gets no number format.
            plan.number = m_formats.get(
                Style::Cell,
                dateColumn ? QString()
                           : grid::NumberFormat(column->displayFormat()).spreadsheetFormat(),
                align);
            const QString datePattern =
                dateColumn ? grid::spreadsheetDateTimePattern(column->displayFormat()) : QString();
            plan.date = m_formats.get(
                Style::Cell, datePattern.isEmpty() ? defaultDateFormat : datePattern, align);
            plan.dateTime = m_formats.get(
                Style::Cell, datePattern.isEmpty() ? defaultDateTimeFormat : datePattern, align);
            plan.footer = m_formats.get(
                Style::Footer,
                grid::NumberFormat(column->footerSummary().format).spreadsheetFormat(), align);
            plan.groupFooter = m_formats.get(
                Style::Cell,
                grid::NumberFormat(column->groupFooterSummary().format).spreadsheetFormat(), align);
            m_plans.append(plan);
        }
    }

    bool writeAll(const QString& title, const QString& extraLine, const PageSetup& page,
                  const GridXlsxExporter::Progress& progress)
    {
        setColumnWidths();
        writeTitle(title, Style::Title);
        if (!extraLine.isEmpty())
            writeTitle(extraLine, Style::Extra);
        writeBandHeaders();
        writeColumnHeaders();
        // Comes after the headers because m_row then equals the number of rows to repeat on each
        // printed page, and before the data rows, which must not be repeated.
        setUpPage(page);
        const int rows = m_view.rowCount();
        for (int row = 0; row < rows; ++row) {
            // Asked before row 0 and then every progressStep rows. A stop leaves the sheet half
            // filled, and write() discards it.
            if (progress && row % GridXlsxExporter::progressStep == 0 && !progress(row, rows))
                return false;
            writeRow(row);
        }
        writeFooter();
        return true;
    }

private:
    int lastColumn() const { return std::max(0, int(m_plans.size()) - 1); }

    void setColumnWidths()
    {
        for (int c = 0; c < int(m_plans.size()); ++c)
            check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c),
                                       m_plans[c].column->width() / pixelsPerCharacter, nullptr));
    }

    // Margins of the page setup are thousandths of a millimetre, the sheet's are inches.
    void setUpPage(const PageSetup& page)
    {
        constexpr double perInch = 25400.0;
        if (page.orientation == QPageLayout::Landscape)
            worksheet_set_landscape(m_sheet);
        else
            worksheet_set_portrait(m_sheet);
        worksheet_set_paper(m_sheet, uint8_t(page.paperCode));
        worksheet_set_margins(m_sheet, page.marginLeft / perInch, page.marginRight / perInch,
                              page.marginTop / perInch, page.marginBottom / perInch);
        // One page wide and as many pages high as the rows need.
        worksheet_fit_to_pages(m_sheet, 1, 0);
        // Rows count from 0: a title, an extra line, two band levels and the captions make m_row
        // 5, so rows 0 to 4 repeat. With m_row at 0 the unsigned subtraction would wrap around.
        if (m_row > 0)
            check(worksheet_repeat_rows(m_sheet, 0, m_row - 1));
    }

    // The library refuses to merge a single cell, so a run of one column is written as an ordinary
    // string. An empty text still gives a formatted blank cell, which keeps the borders of a
    // continued band.
    void mergeOrWrite(int firstCol, int lastCol, const QString& text, lxw_format* format)
    {
        const QByteArray utf8 = text.toUtf8();
        if (lastCol > firstCol)
            check(worksheet_merge_range(m_sheet, m_row, lxw_col_t(firstCol), m_row,
                                        lxw_col_t(lastCol), utf8.constData(), format));
        else
            check(worksheet_write_string(m_sheet, m_row, lxw_col_t(firstCol), utf8.constData(),
                                         format));
    }

    void writeTitle(const QString& text, Style style)
    {
        mergeOrWrite(0, lastColumn(), text,
                     m_formats.get(style, QString(),
                                   style == Style::Title ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT));
        ++m_row;
    }

    // Each band level is one sheet row; a band that reaches down to the column headers
    // continues as an empty merged run in the rows below its own (rows stream in order, so
    // merges stay within one row).
    void writeBandHeaders()
    {
        if (!m_view.optionsView()->bandHeaders())
            return;
        const int levels = m_view.bandLevelCount();
        lxw_format* header = m_formats.get(Style::Header, QString(), LXW_ALIGN_CENTER);
        for (int level = 0; level < levels; ++level) {
            for (const grid::BandSpan& span : m_view.bandSpans()) {
                if (span.level == level)
                    mergeOrWrite(span.firstColumn, span.lastColumn,
                                 m_view.band(span.band)->caption(), header);
                else if (span.level < level && span.reachesColumns)
                    mergeOrWrite(span.firstColumn, span.lastColumn, QString(), header);
            }
            ++m_row;
        }
    }

    void writeColumnHeaders()
    {
        if (!m_view.optionsView()->header())
            return;
        lxw_format* header = m_formats.get(Style::Header, QString(), LXW_ALIGN_CENTER);
        for (int c = 0; c < int(m_plans.size()); ++c)
            check(worksheet_write_string(m_sheet, m_row, lxw_col_t(c),
                                         m_plans[c].column->caption().toUtf8().constData(),
                                         header));
        ++m_row;
    }

    // The type of the value, not the kind of column, decides the kind of cell. Integers and
    // decimals are stored as doubles, so whole numbers beyond 2 to the power 53 may be rounded.
    void writeValue(int c, const QVariant& value, ColumnPlan& plan, lxw_format* numberFormat)
    {
        // Null leaves the cell unwritten instead of showing 0 or an empty text.
        if (value.isNull())
            return;
        const lxw_col_t col = lxw_col_t(c);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            check(worksheet_write_number(m_sheet, m_row, col, value.toDouble(), numberFormat));
            return;
        case QMetaType::Bool:
            check(worksheet_write_boolean(m_sheet, m_row, col, value.toBool(), plan.text));
            return;
        case QMetaType::QDate: {
            const lxw_datetime when = toSpreadsheetDate(value.toDate().startOfDay());
            check(worksheet_write_datetime(m_sheet, m_row, col, const_cast<lxw_datetime*>(&when),
                                           plan.date));
            return;
        }
        case QMetaType::QDateTime: {
            const lxw_datetime when = toSpreadsheetDate(value.toDateTime());
            check(worksheet_write_datetime(m_sheet, m_row, col, const_cast<lxw_datetime*>(&when),
                                           plan.dateTime));
            return;
        }
        default:
            break;
        }
        // The id of this registered type is known only at run time, so it cannot be a case label
        // above.
        if (value.typeId() == qMetaTypeId<db::Decimal>()) {
            const db::Decimal number = value.value<db::Decimal>();
            check(worksheet_write_number(m_sheet, m_row, col, number.toDouble(),
                                         cellDecimalFormat(plan, number, numberFormat)));
            return;
        }
        const QString text = value.toString();
        // A column's texts may mix numbers and words, so each value is tried by itself. A match
        // takes the format derived from its text, not the column's number format.
        if (const std::optional<NumberInText> number = numberInText(text)) {
            check(worksheet_write_number(m_sheet, m_row, col, number->value.toDouble(),
                                         m_formats.get(Style::Cell, number->format, plan.align)));
            return;
        }
        if (!text.isEmpty())
            check(worksheet_write_string(m_sheet, m_row, col, text.toUtf8().constData(),
                                         plan.text));
    }

    void writeRow(int row)
    {
        using RowKind = grid::DataController::RowKind;
        switch (m_view.rowKind(row)) {
        case RowKind::Data: {
            const db::DataSet* data = m_view.dataSet();
            const int record = m_view.recordOfRow(row);
            // Without a data set the constructor left each field at -1, so the null pointer is not
            // followed. The view must therefore keep its data set while the writer lives.
            for (int c = 0; c < int(m_plans.size()); ++c)
                if (m_plans[c].field >= 0)
                    writeValue(c, data->value(record, m_plans[c].field), m_plans[c],
                               m_plans[c].number);
            break;
        }
        case RowKind::Group:
            // The text goes into column 0 alone, unmerged; the sheet lets it run over the empty
            // cells beside it.
            check(worksheet_write_string(m_sheet, m_row, 0,
                                         m_view.groupRowText(row).toUtf8().constData(),
                                         m_formats.get(Style::Group)));
            break;
        case RowKind::GroupFooter:
            for (int c = 0; c < int(m_plans.size()); ++c)
                if (m_plans[c].column->groupFooterSummary().kind != grid::SummaryKind::None)
                    writeSummary(c, m_view.groupFooterValue(row, m_plans[c].column),
                                 m_plans[c].column->groupFooterSummary().format, Style::Cell,
                                 m_plans[c].groupFooter);
            break;
        }
        // Counts for every kind of row, so a group footer without summaries still takes an empty
        // sheet row.
        ++m_row;
    }

    // A decimal shown without a pattern shows the decimals it has ("15869.50"), so the sheet
    // keeps them too; with a pattern the column's format holds.
    lxw_format* decimalFormat(const db::Decimal& value, const QString& pattern, Style style,
                              uint8_t align, lxw_format* patterned)
    {
        // 15869.50 has scale 2 and gets the format 0.00; a scale of 0 has no decimals to keep and
        // stays with the given format.
        if (!pattern.isEmpty() || value.scale() == 0)
            return patterned;
        return m_formats.get(style, QStringLiteral("0.") + QString(value.scale(), u'0'), align);
    }

    // Shortcut for data cells: the format found for a scale is kept in the plan, so later cells
    // need not build and look up a key in Formats. Patterned columns, whole numbers and scales
    // beyond the array go straight to decimalFormat().
    lxw_format* cellDecimalFormat(ColumnPlan& plan, const db::Decimal& value, lxw_format* patterned)
    {
        if (plan.patterned || value.scale() <= 0 || value.scale() >= int(plan.byScale.size()))
            return decimalFormat(value, plan.column->numberPattern(), Style::Cell, plan.align,
                                 patterned);
        lxw_format*& format = plan.byScale[std::size_t(value.scale())];
        if (!format)
            format = decimalFormat(value, QString(), Style::Cell, plan.align, patterned);
        return format;
    }

    // Only a decimal may get a format by its scale; a plain number such as an integer takes the
    // format passed in. A value that is no number is written as text, and null writes nothing.
    void writeSummary(int c, const QVariant& value, const QString& pattern, Style style,
                      lxw_format* format)
    {
        if (grid::isNumber(value)) {
            const db::Decimal number = grid::toDecimal(value);
            check(worksheet_write_number(
                m_sheet, m_row, lxw_col_t(c), number.toDouble(),
                value.typeId() == qMetaTypeId<db::Decimal>()
                    ? decimalFormat(number, pattern, style, m_plans[c].align, format)
                    : format));
        } else if (!value.isNull())
            check(worksheet_write_string(m_sheet, m_row, lxw_col_t(c),
                                         value.toString().toUtf8().constData(), format));
    }

    void writeFooter()
    {
        if (!m_view.optionsView()->footer())
            return;
        for (int c = 0; c < int(m_plans.size()); ++c) {
            const grid::BandedColumn* column = m_plans[c].column;
            // The blank cell carries the footer format, so the bar stays unbroken across columns
            // without a summary.
            if (column->footerSummary().kind == grid::SummaryKind::None)
                check(worksheet_write_blank(m_sheet, m_row, lxw_col_t(c), m_plans[c].footer));
            else
                writeSummary(c, m_view.footerValue(column), column->footerSummary().format,
                             Style::Footer, m_plans[c].footer);
        }
        ++m_row;
    }

    grid::BandedTableView& m_view;
    lxw_worksheet* m_sheet;
    Formats m_formats;
    QList<ColumnPlan> m_plans;
    lxw_row_t m_row = 0;
};

} // namespace

bool GridXlsxExporter::write(grid::BandedTableView& view, const QString& fileName,
                             const QString& title, const QString& extraLine,
                             const Progress& progress, const PageSetup& page)
{
    requireWritableFile(fileName, QStringLiteral("Excel"));
    lxw_workbook_options options = {};
    // Each row is flushed to a temporary file when a later one begins. That keeps memory use flat
    // for long views but rules out going back to an earlier row.
    options.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        throw std::runtime_error("Excel 文件无法创建: " + fileName.toStdString());
    bool completed = false;
    try {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
        SheetWriter writer(view, workbook, sheet);
        completed = writer.writeAll(title, extraLine, page, progress);
    } catch (...) {
        // Closing also frees the workbook, so it is done although the file is unwanted; its result
        // is ignored in favour of the exception under way. The removal has to follow, because
        // closing writes the file.
        workbook_close(workbook);
        QFile::remove(fileName);
        throw;
    }
    // Needed for a stopped export too, since it frees the workbook; sheet and format pointers are
    // invalid from here on.
    check(workbook_close(workbook));
    if (!completed) {
        QFile::remove(fileName);
        return false;
    }
    try {
        // Works on the file by its name, so it can run only after closing has written it.
        storeXlsxNumbersShortest(fileName);
    } catch (...) {
        QFile::remove(fileName);
        throw;
    }
    // Reports completion; the answer is ignored because the file is already finished.
    if (progress)
        progress(view.rowCount(), view.rowCount());
    return true;
}

} // namespace print
