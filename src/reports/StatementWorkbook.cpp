/*
 * Fills an .xlsx workbook through libxlsxwriter, one sheet per statement. WriteStatementsXlsx
 * creates the workbook, Formats makes the cell formats shared by its sheets, and a new SheetWriter
 * writes each statement from top to bottom. The writer's m_row carries the position from one
 * method to the next, so the order of calls in write() is the layout of the sheet. Library error
 * codes become exceptions through check. Once the workbook is closed, the finished file gets a
 * second pass over its numbers.
 */
#include "reports/StatementWorkbook.h"

#include "platform/print/WritableFile.h"
#include "platform/print/XlsxNumbers.h"
#include "reports/StatementTexts.h"

#include <QFile>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <xlsxwriter.h>

namespace reports {

namespace {

const char* const moneyPattern = "#,##0.00";
const char* const datePattern = "yyyy-mm-dd";

// Wraps the library calls that return an error code, so that a failed cell ends the export instead
// of being left out unnoticed.
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("Excel 文件写入失败: ") + lxw_strerror(error));
}

// The columns of a sheet: the printout's table and the corrections of each checkout.
struct SheetColumn
{
    const char* caption;
    double width; // in characters
};
const SheetColumn sheetColumns[] = {
    {"营业日", 12},   {"开台单号", 20}, {"房台", 8},      {"消费金额", 14},
    {"商品扣减", 13}, {"业绩金额", 14}, {"应得提成", 13}, {"实际提成", 13},
    {"审核状态", 13}, {"修改记录", 60},
};
constexpr lxw_col_t lastColumn = lxw_col_t(std::size(sheetColumns) - 1);
// These are positions in sheetColumns: the five amounts take columns 3 to 7, the status 8 and the
// corrections 9. A column inserted there moves them, and also the caption range 0 to 2 in
// writeSums.
constexpr lxw_col_t firstMoneyColumn = 3;
constexpr lxw_col_t statusColumn = 8;

// The formats of the workbook, made once.
struct Formats
{
    // The workbook owns the formats and frees them when it is closed, so these pointers must not
    // be used after that.
    lxw_format* venue;
    lxw_format* title;
    lxw_format* info;
    lxw_format* note;
    lxw_format* header;
    lxw_format* text;
    lxw_format* date;
    lxw_format* money;
    lxw_format* sumText;
    lxw_format* sumMoney;
    lxw_format* bold;

    explicit Formats(lxw_workbook* workbook)
    {
        // A size of 0 leaves the library's default font size in place.
        const auto make = [workbook](bool bold, double size = 0) {
            lxw_format* format = workbook_add_format(workbook);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            if (bold)
                format_set_bold(format);
            if (size > 0)
                format_set_font_size(format, size);
            return format;
        };
        venue = make(true, 16);
        // The library keeps horizontal and vertical alignment apart, so this adds to the vertical
        // centring set in make and does not replace it.
        format_set_align(venue, LXW_ALIGN_CENTER);
        title = make(true, 13);
        format_set_align(title, LXW_ALIGN_CENTER);
        info = make(false);
        note = make(true);
        format_set_font_color(note, 0xC00000);
        header = make(true);
        format_set_align(header, LXW_ALIGN_CENTER);
        format_set_border(header, LXW_BORDER_THIN);
        format_set_bg_color(header, 0xD9D9D9);
        text = make(false);
        date = make(false);
        format_set_num_format(date, datePattern);
        format_set_align(date, LXW_ALIGN_CENTER);
        money = make(false);
        format_set_num_format(money, moneyPattern);
        sumText = make(true);
        format_set_bg_color(sumText, 0xEEEEEE);
        sumMoney = make(true);
        format_set_num_format(sumMoney, moneyPattern);
        format_set_bg_color(sumMoney, 0xEEEEEE);
        bold = make(true);
    }
};

class SheetWriter
{
public:
    SheetWriter(lxw_worksheet* sheet, const Formats& formats) : m_sheet(sheet), m_formats(formats) {}

    void write(const CommissionStatement& statement)
    {
        for (lxw_col_t c = 0; c <= lastColumn; ++c)
            check(worksheet_set_column(m_sheet, c, c, sheetColumns[c].width, nullptr));
        writeOpening(statement);
        // Kept before writeHeader moves on, because the height of the opening varies. Without
        // rates or a note the header is in row 5 (counted from 0); two mixed rates add a caption
        // row and two rows, which makes it 8, and a note makes it 9.
        const lxw_row_t headerRow = m_row;
        writeHeader();
        for (const StatementDay& day : statement.days) {
            for (const StatementLine& line : day.lines)
                writeLine(line);
            writeSums(StatementSubtotalText(day), day.subtotal);
        }
        writeSums(StatementTotalText(statement), statement.total);
        // Leaves one empty row between the totals and the settlement.
        ++m_row;
        writeClosing(statement);
        setUpPage(headerRow);
    }

private:
    // Writes to the current row without moving on, so two ranges can share a row. `first` must be
    // less than `last`: the library refuses to merge a single cell, and check would throw.
    void merged(const QString& value, lxw_format* format, lxw_col_t first = 0,
                lxw_col_t last = lastColumn)
    {
        check(worksheet_merge_range(m_sheet, m_row, first, m_row, last, value.toUtf8().constData(),
                                    format));
    }

    void string(lxw_col_t column, const QString& value, lxw_format* format)
    {
        // An empty value leaves the cell unwritten, without its format too.
        if (!value.isEmpty())
            check(worksheet_write_string(m_sheet, m_row, column, value.toUtf8().constData(), format));
    }

    void number(lxw_col_t column, double value, lxw_format* format)
    {
        check(worksheet_write_number(m_sheet, m_row, column, value, format));
    }

    void amounts(const StatementAmounts& values, lxw_format* format)
    {
        // The order must match the captions in sheetColumns, from consume in column 3 to real in
        // column 7. The decimals become doubles because a worksheet number cell holds a double.
        const db::Decimal shown[] = {values.consume, values.deduction, values.performance,
                                     values.commission, values.real};
        for (lxw_col_t i = 0; i < lxw_col_t(std::size(shown)); ++i)
            number(firstMoneyColumn + i, shown[i].toDouble(), format);
    }

    void writeOpening(const CommissionStatement& statement)
    {
        merged(statement.venueName, m_formats.venue);
        ++m_row;
        merged(StatementTitle(), m_formats.title);
        ++m_row;
        merged(QStringLiteral("销售经理：") + StatementManagerText(statement), m_formats.info, 0, 4);
        merged(QStringLiteral("部门：") + statement.deptName, m_formats.info, 5, lastColumn);
        ++m_row;
        merged(QStringLiteral("对账期间：") + StatementPeriodText(statement), m_formats.info, 0, 4);
        merged(QStringLiteral("提成比例：") + StatementRateSummary(statement), m_formats.info, 5,
               lastColumn);
        ++m_row;
        // With a single rate the line above already says everything, so the table by rate appears
        // only for mixed rates.
        if (statement.mixedRate())
            writeRates(statement);
        const QString note = StatementSummaryNote(statement);
        if (!note.isEmpty()) {
            merged(note, m_formats.note);
            ++m_row;
        }
        // An empty row before the table's header.
        ++m_row;
    }

    void writeRates(const CommissionStatement& statement)
    {
        const char* captions[] = {"提成比例", "开台数", "业绩金额", "业绩占比(%)", "应得提成"};
        for (lxw_col_t c = 0; c < lxw_col_t(std::size(captions)); ++c)
            string(c, QString::fromUtf8(captions[c]), m_formats.header);
        ++m_row;
        for (const StatementRate& rate : statement.rates) {
            string(0, StatementRateText(rate.rate), m_formats.text);
            number(1, rate.checkouts, m_formats.text);
            number(2, rate.performance.toDouble(), m_formats.money);
            // Rounded to one decimal in the value itself, because the text format has no number
            // pattern: 33.333 becomes 333.33, then 333, then 33.3.
            number(3, std::round(rate.share * 10) / 10, m_formats.text);
            number(4, rate.commission.toDouble(), m_formats.money);
            ++m_row;
        }
    }

    void writeHeader()
    {
        for (lxw_col_t c = 0; c <= lastColumn; ++c)
            string(c, QString::fromUtf8(sheetColumns[c].caption), m_formats.header);
        ++m_row;
    }

    void writeLine(const StatementLine& line)
    {
        // The cell holds a date as a number, not a text; it reads as a day only through the
        // pattern in m_formats.date.
        lxw_datetime day{line.day.year(), line.day.month(), line.day.day(), 0, 0, 0};
        check(worksheet_write_datetime(m_sheet, m_row, 0, &day, m_formats.date));
        string(1, line.voucher, m_formats.text);
        string(2, line.room, m_formats.text);
        amounts(line.amounts, m_formats.money);
        string(statusColumn, line.checkStatusName, m_formats.text);
        QStringList corrections;
        for (const StatementCorrection& correction : line.corrections)
            corrections.append(StatementCorrectionText(correction));
        // The corrections of a checkout share one cell. Without corrections the joined text is
        // empty, and string() writes nothing.
        string(lastColumn, corrections.join(QStringLiteral("；")), m_formats.text);
        ++m_row;
    }

    void writeSums(const QString& caption, const StatementAmounts& sums)
    {
        merged(caption, m_formats.sumText, 0, 2);
        amounts(sums, m_formats.sumMoney);
        // These two columns have no sums; the blank cells carry the grey background on to the end
        // of the row.
        for (const lxw_col_t c : {statusColumn, lastColumn})
            check(worksheet_write_blank(m_sheet, m_row, c, m_formats.sumText));
        ++m_row;
    }

    void writeClosing(const CommissionStatement& statement)
    {
        merged(QStringLiteral("结算情况"), m_formats.bold);
        ++m_row;
        for (const QString& line : StatementSettlementLines(statement)) {
            merged(line, m_formats.info);
            ++m_row;
        }
        // m_row is already on the next free row here, so this leaves two empty rows as room for
        // signing.
        m_row += 2;
        merged(QStringLiteral("销售经理签字：________________    日期：__________"), m_formats.bold, 0, 4);
        merged(QStringLiteral("财务签字：________________    日期：__________"), m_formats.bold, 5,
               lastColumn);
        ++m_row;
    }

    void setUpPage(lxw_row_t headerRow)
    {
        worksheet_set_portrait(m_sheet);
        // Paper 9 is A4 in the library's numbering. The margins below are in inches, in the order
        // left, right, top, bottom.
        worksheet_set_paper(m_sheet, 9);
        worksheet_set_margins(m_sheet, 0.5, 0.5, 0.9, 0.5);
        // One page wide and as many pages high as needed: 0 sets no limit.
        worksheet_fit_to_pages(m_sheet, 1, 0);
        check(worksheet_repeat_rows(m_sheet, headerRow, headerRow));
    }

    lxw_worksheet* m_sheet;
    const Formats& m_formats;
    // The next row to write, counted from 0. merged, string, number and amounts leave it alone;
    // the methods that write whole rows move it on.
    lxw_row_t m_row = 0;
};

} // namespace

QString StatementSheetName(const CommissionStatement& statement)
{
    QString name = statement.staffName;
    for (QChar& c : name)
        if (QStringView(u"[]:*?/\\'").contains(c))
            c = u'_';
    // The id is added after the cut and so stays whole, which keeps managers with the same name
    // apart. For id 1024 the suffix "(1024)" takes 6 characters and leaves 25 for the name.
    const QString id = QStringLiteral("(%1)").arg(statement.staffId);
    return name.left(31 - int(id.size())) + id;
}

void WriteStatementsXlsx(const QList<CommissionStatement>& statements, const QString& fileName,
                         const print::PageProgress& progress)
{
    // The library writes the file only when the workbook is closed, so this comes first, before
    // the work on the sheets.
    print::requireWritableFile(fileName, QStringLiteral("Excel"));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(fileName).constData());
    if (!workbook)
        throw std::runtime_error("Excel 文件无法创建: " + fileName.toStdString());
    // Progress is weighed by checkouts, not by sheets: statements of 10 and 30 checkouts report 10
    // of 40, then 40 of 40.
    int total = 0;
    for (const CommissionStatement& statement : statements)
        total += statement.checkouts;
    int done = 0;
    try {
        const Formats formats(workbook);
        for (const CommissionStatement& statement : statements) {
            lxw_worksheet* sheet =
                workbook_add_worksheet(workbook, StatementSheetName(statement).toUtf8().constData());
            if (!sheet)
                throw std::runtime_error("Excel 工作表无法添加: " +
                                         StatementSheetName(statement).toStdString());
            SheetWriter(sheet, formats).write(statement);
            done += statement.checkouts;
            if (progress)
                progress(done, total);
        }
    } catch (...) {
        // Closing frees the workbook but also writes the file, so the removal has to come after
        // it. Its error code is left unread, as the first exception is the one passed on.
        workbook_close(workbook);
        QFile::remove(fileName);
        throw;
    }
    // Stands outside the try block above because closing frees the workbook even when it fails;
    // the handler there would close it a second time.
    check(workbook_close(workbook));
    try {
        // Works on the finished file, hence after the close. If it throws, the file is removed and
        // the exception goes on to the caller.
        print::storeXlsxNumbersShortest(fileName);
    } catch (...) {
        QFile::remove(fileName);
        throw;
    }
}

} // namespace reports
