#pragma once

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a written .xlsx file holds, read back from its parts (through unzip): a cell's value
// and the number format its style gives it, and the print settings of the sheet.
class XlsxReader
{
public:
    // The workbook's sheet of this number (from 1).
    explicit XlsxReader(const QString& file, int sheet = 1)
        : m_sheet(part(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet))),
          m_styles(part(file, QStringLiteral("xl/styles.xml"))),
          m_workbook(part(file, QStringLiteral("xl/workbook.xml")))
    {
        readNumberFormats();
        readSharedStrings(part(file, QStringLiteral("xl/sharedStrings.xml")));
    }

    const QString& sheetXml() const { return m_sheet; }
    const QString& workbookXml() const { return m_workbook; }

    // The <c> element of a cell ("B7"), or an empty text when the sheet has none.
    QString cellXml(const QString& ref) const
    {
        const QRegularExpression pattern(
            QStringLiteral("<c r=\"%1\"(?: [^>]*)?(?:/>|>.*?</c>)").arg(ref));
        return pattern.match(m_sheet).captured(0);
    }

    QString cellValue(const QString& ref) const
    {
        return QRegularExpression(QStringLiteral("<v>(.*?)</v>")).match(cellXml(ref)).captured(1);
    }

    // A cell's text: its shared or inline string, or its value as written.
    QString cellText(const QString& ref) const
    {
        const QString cell = cellXml(ref);
        if (cell.contains(QStringLiteral("t=\"s\"")))
            return m_strings.value(cellValue(ref).toInt());
        if (cell.contains(QStringLiteral("t=\"inlineStr\"")))
            return unescaped(
                QRegularExpression(QStringLiteral("<t[^>]*>(.*?)</t>")).match(cell).captured(1));
        return cellValue(ref);
    }

    // Every text of the sheet's cells, in the order of the shared strings.
    const QStringList& sharedStrings() const { return m_strings; }

    // True when the cell stores a number (a value without a text or other type).
    bool holdsNumber(const QString& ref) const
    {
        const QString cell = cellXml(ref);
        const QString start = cell.left(cell.indexOf(u'>'));
        return cell.contains(QStringLiteral("<v>")) &&
               (!start.contains(QStringLiteral(" t=\"")) ||
                start.contains(QStringLiteral(" t=\"n\"")));
    }

    // The format code of the cell's style ("General" for none), "missing" without the cell.
    QString numberFormat(const QString& ref) const
    {
        const QString cell = cellXml(ref);
        if (cell.isEmpty())
            return QStringLiteral("missing");
        const QRegularExpressionMatch style =
            QRegularExpression(QStringLiteral(" s=\"(\\d+)\"")).match(cell);
        const int xf = style.hasMatch() ? style.captured(1).toInt() : 0;
        return m_cellFormats.value(xf, QStringLiteral("General"));
    }

private:
    static QString part(const QString& file, const QString& name)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }

    // cellXfs in order, each with its numFmtId; custom codes from numFmts, the few built-in
    // ones by their fixed numbers.
    void readNumberFormats()
    {
        QHash<int, QString> codes = {{0, QStringLiteral("General")},
                                     {1, QStringLiteral("0")},
                                     {2, QStringLiteral("0.00")},
                                     {3, QStringLiteral("#,##0")},
                                     {4, QStringLiteral("#,##0.00")}};
        auto custom = QRegularExpression(
                          QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""))
                          .globalMatch(m_styles);
        while (custom.hasNext()) {
            const QRegularExpressionMatch m = custom.next();
            codes.insert(m.captured(1).toInt(), unescaped(m.captured(2)));
        }
        const QString xfs = QRegularExpression(QStringLiteral("<cellXfs[^>]*>(.*?)</cellXfs>"))
                                .match(m_styles)
                                .captured(1);
        auto xf =
            QRegularExpression(QStringLiteral("<xf [^>]*numFmtId=\"(\\d+)\"")).globalMatch(xfs);
        for (int index = 0; xf.hasNext(); ++index)
            m_cellFormats.insert(index, codes.value(xf.next().captured(1).toInt()));
    }

    void readSharedStrings(const QString& xml)
    {
        auto item = QRegularExpression(QStringLiteral("<si>(.*?)</si>"),
                                       QRegularExpression::DotMatchesEverythingOption)
                        .globalMatch(xml);
        while (item.hasNext()) {
            QString text;
            auto run = QRegularExpression(QStringLiteral("<t[^>]*>(.*?)</t>"),
                                          QRegularExpression::DotMatchesEverythingOption)
                           .globalMatch(item.next().captured(1));
            while (run.hasNext())
                text += run.next().captured(1);
            m_strings.append(unescaped(text));
        }
    }

    static QString unescaped(QString text)
    {
        return text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }

    QString m_sheet;
    QString m_styles;
    QString m_workbook;
    QHash<int, QString> m_cellFormats;
    QStringList m_strings;
};

} // namespace testsupport
