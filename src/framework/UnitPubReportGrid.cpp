// Report grids whose bands and columns come from the database: the column definitions
// of a report's layout call become the bands and columns of a banded view, and its
// view-style rows set view options by dotted property path.
#include "framework/UnitPub.h"

#include "framework/Failures.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/PropertyAccess.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace {

// Turns rows of a data set into the layout of a banded grid view and into values of its
// properties. BuildBandedColumns walks the definition rows once, in their order, and sends each to
// addBand or addColumn; a BandKeyMap that lives for that one call carries the band positions from
// the first to the second. A band row therefore has to come before the rows that refer to it.
// ApplyViewStyle works on a separate data set and reaches nested options through
// ResolvePropertyOwner. Helpers report bad data by throwing, and both public builders turn that
// into a message and a false result.
const QString thousandsFormat = QStringLiteral("###,###0");
const QString dateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");

// Integer columns read as the data set gives them: null is 0, a text must be a whole number.
int integerField(const db::DataSet& data, const QString& name)
{
    const QVariant value = data.fieldValue(name);
    // Only null gets the default. An empty text is not null, fails the conversion below and
    // throws, while " 7 " is trimmed and gives 7.
    if (value.isNull())
        return 0;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' 不是有效的整数 (%2)").arg(value.toString(), name).toStdString());
    return number;
}

QString textField(const db::DataSet& data, const QString& name)
{
    return data.fieldText(name);
}

// The key map of band keys to band positions, as "key=position" lines; the first line
// whose key matches (in any case) answers.
class BandKeyMap
{
public:
    void add(const QString& key, int position)
    {
        m_lines.append(key + u'=' + QString::number(position));
    }

    int position(const QString& key) const
    {
        // With a repeated key the earliest entry wins: after "A=0" and "A=3", both "A" and "a"
        // give 0.
        for (const QString& line : m_lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (line.left(equals).compare(key, Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const int position = line.mid(equals + 1).toInt(&ok);
            if (ok)
                return position;
        }
        throw std::invalid_argument(
            QStringLiteral("'' 不是有效的整数 (找不到带区 %1)").arg(key).toStdString());
    }

private:
    QStringList m_lines;
};

// Codes outside 1 to 5 mean no summary. That includes 0, which is also what integerField returns
// for a null column.
grid::SummaryKind summaryKind(int code)
{
    switch (code) {
    case 1:
        return grid::SummaryKind::Sum;
    case 2:
        return grid::SummaryKind::Average;
    case 3:
        return grid::SummaryKind::Count;
    case 4:
        return grid::SummaryKind::Max;
    case 5:
        return grid::SummaryKind::Min;
    default:
        return grid::SummaryKind::None;
    }
}

// A null code arrives as 0 and so aligns left; a code other than 0 and 1 centres.
grid::BandedColumn::HorzAlignment horizontalAlignment(int code)
{
    switch (code) {
    case 0:
        return grid::BandedColumn::taLeftJustify;
    case 1:
        return grid::BandedColumn::taRightJustify;
    default:
        return grid::BandedColumn::taCenter;
    }
}

// The numbering differs from the horizontal one: 1 falls to the default and centres, and 2 is the
// bottom. Null arrives as 0 and means top.
grid::BandedColumn::VertAlignment verticalAlignment(int code)
{
    switch (code) {
    case 0:
        return grid::BandedColumn::vaTop;
    case 2:
        return grid::BandedColumn::vaBottom;
    default:
        return grid::BandedColumn::vaCenter;
    }
}

// The form's components: everything under the topmost owner of the view.
QObject* componentRoot(QObject* object)
{
    while (object->parent())
        object = object->parent();
    return object;
}

void nameColumn(grid::BandedColumn* column, const QString& name)
{
    // The first character must be a letter or underscore, digits may follow, and an empty name
    // fails. The letter class is Unicode's, so Chinese field names pass.
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("\"%1\" 不是有效的组件名称").arg(name).toStdString());
    QObject* root = componentRoot(column);
    // The search goes through the whole tree below the topmost parent, so a name has to be unique
    // across the form and not just within this view. The root itself is not among the results.
    const QList<QObject*> components = root->findChildren<QObject*>(name);
    for (const QObject* other : components)
        if (other != column)
            throw std::invalid_argument(
                QStringLiteral("已经存在名为 \"%1\" 的组件").arg(name).toStdString());
    column->setObjectName(name);
}

void addBand(grid::BandedTableView* view, const db::DataSet& defs, BandKeyMap& keys)
{
    grid::GridBand* band = view->addBand();
    band->setCaption(textField(defs, QStringLiteral("TitleCaption")));
    band->setWidth(integerField(defs, QStringLiteral("TitleWidth")));
    // The new band is taken to be the last one, so positions continue after bands that were kept.
    // With three old bands the first new one gets 3; after clearing it gets 0.
    const int position = view->bandCount() - 1;
    keys.add(textField(defs, QStringLiteral("BandIndex")), position);
    // The same field is read twice: as a number, where a negative value means a top-level band,
    // and as text, which is the key to look up. The lookup happens at once, so the parent's row
    // must already have been handled. If rows with BandIndex 10 and 11 were the first two added to
    // an empty view, a parent of 10 resolves to position 0.
    if (integerField(defs, QStringLiteral("ParentBandIndex")) >= 0)
        band->setParentBand(keys.position(textField(defs, QStringLiteral("ParentBandIndex"))));
    band->setFixed(integerField(defs, QStringLiteral("FixedKind")) == 1 ? grid::GridBand::fkLeft
                                                                        : grid::GridBand::fkNone);
}

// The thousands switch affects the spin editor alone. The date editor brings its own format, and
// the other kinds leave the column's display format untouched.
void setEditor(grid::BandedColumn* column, int useType, bool thousands)
{
    switch (useType) {
    case 1:
        column->setEditorKind(grid::BandedColumn::ekSpinEdit);
        if (thousands)
            column->setDisplayFormat(thousandsFormat);
        break;
    case 2:
        column->setEditorKind(grid::BandedColumn::ekCalcEdit);
        break;
    case 3:
        column->setEditorKind(grid::BandedColumn::ekDateEdit);
        column->setDisplayFormat(dateTimeFormat);
        break;
    default:
        column->setEditorKind(grid::BandedColumn::ekLabel);
        break;
    }
}

void addColumn(grid::BandedTableView* view, const db::DataSet& defs, const BandKeyMap& keys,
               const QString& namePrefix, bool thousands)
{
    grid::BandedColumn* column = view->createColumn();
    column->setHeaderAlignmentHorz(grid::BandedColumn::taCenter);
    column->setHeaderAlignmentVert(grid::BandedColumn::vaCenter);
    setEditor(column, integerField(defs, QStringLiteral("UseType")), thousands);
    column->setAlignmentHorz(
        horizontalAlignment(integerField(defs, QStringLiteral("AlignmentHorz"))));
    column->setAlignmentVert(
        verticalAlignment(integerField(defs, QStringLiteral("AlignmentVert"))));
    // For a column row this field names the band it sits in, and there is no "none" value: a key
    // that no earlier band row has added throws and ends the build.
    column->setBand(keys.position(textField(defs, QStringLiteral("ParentBandIndex"))));
    const QString fieldName = textField(defs, QStringLiteral("FieldName"));
    // The prefix is joined on before the uniqueness check, which lets two views on one form show
    // the same field. The same field twice under one prefix throws.
    nameColumn(column, namePrefix + fieldName.trimmed());
    column->setFieldName(fieldName);
    column->setCaption(textField(defs, QStringLiteral("TitleCaption")).trimmed());
    column->setWidth(integerField(defs, QStringLiteral("TitleWidth")));
    // With thousands on, a sum footer (kind 1) ignores the row's FooterFormat. Averages, counts
    // and the other kinds still use it, as do the group summaries below.
    const int footerKind = integerField(defs, QStringLiteral("FooterKind"));
    column->setFooterSummary(summaryKind(footerKind),
                             thousands && footerKind == 1
                                 ? thousandsFormat
                                 : textField(defs, QStringLiteral("FooterFormat")));
    column->setGroupSummary(summaryKind(integerField(defs, QStringLiteral("GroupKind"))),
                            textField(defs, QStringLiteral("GroupFormat")));
    column->setGroupFooterSummary(
        summaryKind(integerField(defs, QStringLiteral("GroupFooterKind"))),
        textField(defs, QStringLiteral("GroupFooterFormat")));
    // Zero switches filtering on, and so does null; any other number switches it off.
    column->setFiltering(integerField(defs, QStringLiteral("UseFilter")) == 0);
    column->setEditing(false);
    column->setMoving(true);
}

// Ends a view update when it leaves scope, also when the build fails.
class ViewUpdate
{
public:
    explicit ViewUpdate(grid::BandedTableView* view) : m_view(view) { m_view->beginUpdate(); }
    ~ViewUpdate() { m_view->endUpdate(); }
    // A copy would call endUpdate a second time for a single beginUpdate.
    ViewUpdate(const ViewUpdate&) = delete;
    ViewUpdate& operator=(const ViewUpdate&) = delete;

private:
    grid::BandedTableView* m_view;
};

void showException(const std::exception& error)
{
    framework::ShowFailure(error, 0);
}

} // namespace

// Returns false without a message when the data set is absent or closed, and false after a message
// when a row fails. Nothing is rolled back then: bands and columns made before the failing row
// stay, and a cleared layout is not restored. An open set with no rows returns true. Inside this
// body the bool thousandsFormat hides the format string of the same name.
bool BuildBandedColumns(grid::BandedTableView* view, db::DataSet* columnDefs, bool clearFirst,
                        const QString& namePrefix, bool thousandsFormat)
{
    if (!columnDefs || !columnDefs->isOpen())
        return false;
    try {
        if (clearFirst) {
            view->clearColumns();
            view->clearBands();
        }
        BandKeyMap keys;
        ViewUpdate update(view);
        columnDefs->first();
        const int rows = columnDefs->rowCount();
        for (int i = 0; i < rows; ++i) {
            // A null BandFlag reads as 0 and so makes a band.
            if (integerField(*columnDefs, QStringLiteral("BandFlag")) == 0)
                addBand(view, *columnDefs, keys);
            else
                addColumn(view, *columnDefs, keys, namePrefix, thousandsFormat);
            columnDefs->next();
        }
        return true;
    } catch (const std::exception& error) {
        // Leaving the try block has already destroyed the ViewUpdate, so endUpdate has run before
        // the message is shown.
        showException(error);
        return false;
    }
}

// Returns the object that holds the last part of the path, not that part's value. For "A.B.C" it
// steps to A, then to B, and returns B; a path without a dot returns the root.
QObject* ResolvePropertyOwner(QObject* root, const QString& path)
{
    QObject* owner = root;
    QString rest = path;
    qsizetype dot = rest.indexOf(u'.');
    while (dot >= 0) {
        owner = grid::objectPropertyByName(owner, rest.left(dot));
        rest = rest.mid(dot + 1);
        dot = rest.indexOf(u'.');
    }
    return owner;
}

// Rows take effect one by one in order, so a later row for the same property overrides an earlier
// one. When a row throws, the settings before it remain and the rest are not applied.
bool ApplyViewStyle(grid::BandedTableView* view, db::DataSet* styleDefs)
{
    if (!styleDefs || !styleDefs->isOpen())
        return false;
    try {
        styleDefs->first();
        const int rows = styleDefs->rowCount();
        for (int i = 0; i < rows; ++i) {
            const QString path = textField(*styleDefs, QStringLiteral("PropertyPath")).trimmed();
            QObject* owner = ResolvePropertyOwner(view, path);
            // Without a dot lastIndexOf gives -1, so the name starts at 0 and is the whole path.
            const QString name = path.mid(path.lastIndexOf(u'.') + 1);
            grid::setPropertyByName(owner, name,
                                    styleDefs->fieldValue(QStringLiteral("PropertyValue")));
            styleDefs->next();
        }
        return true;
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
}
