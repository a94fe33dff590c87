/*
 * Saves the layout of a banded view in an INI file and reads it back. Each view has its own group,
 * named by its object name, with the bands kept under their numbers and the columns under their
 * object names. On restoring, widths, visibility, bands, filters and summaries go to the columns
 * one at a time, while order, sorting and grouping are collected first and applied once every
 * column has been read. The helpers work inside whichever settings group the caller has opened and
 * close each group they open, so the nesting must stay balanced.
 */
#include "platform/grid/ViewLayoutStore.h"

#include "platform/grid/BandedTableView.h"

#include <QMetaEnum>
#include <QSettings>
#include <algorithm>

namespace grid {

namespace {

// 2: each band's caption is kept, so that a layout names the bands it was stored with.
constexpr int layoutVersion = 2;

// The order is stored by its enumerator's name, so renumbering the enumeration leaves stored
// layouts readable, while renaming an enumerator does not.
QString sortName(BandedColumn::SortOrder order)
{
    return QString::fromLatin1(QMetaEnum::fromType<BandedColumn::SortOrder>().valueToKey(order));
}

BandedColumn::SortOrder sortFromName(const QString& name)
{
    bool ok = false;
    // An unknown name gives -1, which is no usable order, so ok decides and the column then counts
    // as unsorted.
    const int value =
        QMetaEnum::fromType<BandedColumn::SortOrder>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? BandedColumn::SortOrder(value) : BandedColumn::soNone;
}

// Unlike the sort order, the kind is stored as its number: reordering SummaryKind would change
// what existing layouts mean.
void storeSummary(QSettings& settings, const QString& key, const BandedColumn::Summary& summary)
{
    settings.setValue(key + QStringLiteral("Kind"), int(summary.kind));
    settings.setValue(key + QStringLiteral("Format"), summary.format);
}

BandedColumn::Summary restoredSummary(const QSettings& settings, const QString& key,
                                      const BandedColumn::Summary& current)
{
    // Without a stored kind, as when the layout was stored without summaries, the column keeps the
    // summary it has.
    if (!settings.contains(key + QStringLiteral("Kind")))
        return current;
    const int kind = settings.value(key + QStringLiteral("Kind")).toInt();
    // A number out of range becomes None. Min is taken as the highest kind, so a kind added after
    // it would be read back as None until this bound is raised.
    return {kind >= 0 && kind <= int(SummaryKind::Min) ? SummaryKind(kind) : SummaryKind::None,
            settings.value(key + QStringLiteral("Format")).toString()};
}

// Expects the Columns group to be open. Filters and summaries are written only when asked for; a
// key left out makes a later restore keep the column's current value.
void storeColumn(QSettings& settings, const BandedColumn& column, int position,
                 ViewLayoutStore::Parts parts)
{
    settings.beginGroup(column.objectName());
    settings.setValue(QStringLiteral("Index"), position);
    settings.setValue(QStringLiteral("Width"), column.width());
    settings.setValue(QStringLiteral("Visible"), column.isVisible());
    settings.setValue(QStringLiteral("Band"), column.band());
    settings.setValue(QStringLiteral("SortOrder"), sortName(column.sortOrder()));
    settings.setValue(QStringLiteral("GroupIndex"), column.groupIndex());
    if (parts.filters)
        settings.setValue(QStringLiteral("Filter"), column.filterValues());
    if (parts.summaries) {
        storeSummary(settings, QStringLiteral("Footer"), column.footerSummary());
        storeSummary(settings, QStringLiteral("Group"), column.groupSummary());
        storeSummary(settings, QStringLiteral("GroupFooter"), column.groupFooterSummary());
    }
    settings.endGroup();
}

// The file's bands are the view's: as many, with the same captions in the same order. A
// layout stored before the bands were named (version 1) cannot say which bands it knew.
bool storedBandsAreTheView(QSettings& settings, const BandedTableView& view)
{
    settings.beginGroup(QStringLiteral("Bands"));
    // The count is compared first, so that a file with more bands than the view does not pass when
    // its first captions agree.
    bool same = settings.childGroups().size() == view.bandCount();
    for (int b = 0; same && b < view.bandCount(); ++b) {
        const QString key = QStringLiteral("%1/Caption").arg(b);
        same = settings.contains(key) && settings.value(key).toString() == view.band(b)->caption();
    }
    settings.endGroup();
    return same;
}

// Bands are matched by number alone, so this may run only after storedBandsAreTheView has said
// yes. A missing key leaves the band's value as it is.
void restoreBands(QSettings& settings, BandedTableView& view)
{
    settings.beginGroup(QStringLiteral("Bands"));
    for (int b = 0; b < view.bandCount(); ++b) {
        GridBand* band = view.band(b);
        band->setWidth(settings.value(QStringLiteral("%1/Width").arg(b), band->width()).toInt());
        band->setVisible(
            settings.value(QStringLiteral("%1/Visible").arg(b), band->isVisible()).toBool());
    }
    settings.endGroup();
}

// Reads one column's settings; returns its stored position, or -1 when the file does not
// know the column. Its band is the file's only where the file's bands are the view's.
int restoreColumn(QSettings& settings, BandedTableView& view, BandedColumn& column,
                  ViewLayoutStore::Parts parts, bool sameBands)
{
    if (!settings.childGroups().contains(column.objectName()))
        return -1;
    settings.beginGroup(column.objectName());
    column.setWidth(settings.value(QStringLiteral("Width"), column.width()).toInt());
    column.setVisible(settings.value(QStringLiteral("Visible"), column.isVisible()).toBool());
    const int band = settings.value(QStringLiteral("Band"), column.band()).toInt();
    if (sameBands && band >= 0 && band < view.bandCount())
        column.setBand(band);
    if (parts.filters && settings.contains(QStringLiteral("Filter")))
        column.setFilterValues(settings.value(QStringLiteral("Filter")).toStringList());
    if (parts.summaries) {
        const auto footer =
            restoredSummary(settings, QStringLiteral("Footer"), column.footerSummary());
        const auto group =
            restoredSummary(settings, QStringLiteral("Group"), column.groupSummary());
        const auto groupFooter =
            restoredSummary(settings, QStringLiteral("GroupFooter"), column.groupFooterSummary());
        column.setFooterSummary(footer.kind, footer.format);
        column.setGroupSummary(group.kind, group.format);
        column.setGroupFooterSummary(groupFooter.kind, groupFooter.format);
    }
    // A column without a stored position also gives -1, though the settings above have already
    // been applied; restore then skips its sorting and grouping too.
    const int position = settings.value(QStringLiteral("Index"), -1).toInt();
    settings.endGroup();
    return position;
}

} // namespace

void ViewLayoutStore::store(const BandedTableView& view, const QString& fileName, Parts parts)
{
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(view.objectName());
    // An empty key removes everything in the open group, so columns and bands that no longer exist
    // leave nothing behind. It must follow beginGroup: before it, the layouts of other views in
    // the same file would go as well.
    settings.remove(QString());
    settings.setValue(QStringLiteral("Version"), layoutVersion);
    settings.beginGroup(QStringLiteral("Bands"));
    for (int b = 0; b < view.bandCount(); ++b) {
        settings.setValue(QStringLiteral("%1/Caption").arg(b), view.band(b)->caption());
        settings.setValue(QStringLiteral("%1/Width").arg(b), view.band(b)->width());
        settings.setValue(QStringLiteral("%1/Visible").arg(b), view.band(b)->isVisible());
    }
    settings.endGroup();
    settings.beginGroup(QStringLiteral("Columns"));
    const QList<BandedColumn*>& order = view.columnOrder();
    for (int position = 0; position < int(order.size()); ++position)
        storeColumn(settings, *order.at(position), position, parts);
    settings.endGroup();
    settings.endGroup();
    settings.sync();
}

// Returns false, with the view untouched, when the file has no group for it.
bool ViewLayoutStore::restore(BandedTableView& view, const QString& fileName, Parts parts)
{
    QSettings settings(fileName, QSettings::IniFormat);
    if (!settings.childGroups().contains(view.objectName()))
        return false;
    settings.beginGroup(view.objectName());
    // An exit added between here and endUpdate must call endUpdate too.
    view.beginUpdate();
    // Bands the report's layout has changed since (a column moved to another band, bands
    // added or renamed) keep the layout's own placement, widths and visibility.
    const bool sameBands = storedBandsAreTheView(settings, view);
    if (sameBands)
        restoreBands(settings, view);
    settings.beginGroup(QStringLiteral("Columns"));
    struct Placed
    {
        BandedColumn* column;
        long long key;
    };
    QList<Placed> placed;
    QList<QPair<int, BandedColumn*>> grouped;
    BandedColumn* sorted = nullptr;
    BandedColumn::SortOrder sortOrder = BandedColumn::soNone;
    // A copy, so the loop does not depend on the view's own list while the columns are being
    // changed.
    const QList<BandedColumn*> order = view.columnOrder();
    for (int current = 0; current < int(order.size()); ++current) {
        BandedColumn* column = order.at(current);
        const int stored = restoreColumn(settings, view, *column, parts, sameBands);
        // Columns the file does not know go after the stored ones, in their current order. With A
        // stored at 1, B unknown at current position 1 and C stored at 0, the keys are 1, 1000001
        // and 0, giving C, A, B.
        placed.append({column, stored >= 0 ? stored : 1'000'000LL + current});
        if (stored < 0)
            continue;
        // restoreColumn has closed the column's group, so it is opened again for sorting and
        // grouping.
        settings.beginGroup(column->objectName());
        const BandedColumn::SortOrder s =
            sortFromName(settings.value(QStringLiteral("SortOrder")).toString());
        const int groupIndex = settings.value(QStringLiteral("GroupIndex"), -1).toInt();
        settings.endGroup();
        if (s != BandedColumn::soNone) {
            // One sorted column is restored: if several have a stored order, the last in the
            // current order wins.
            sorted = column;
            sortOrder = s;
        }
        if (groupIndex >= 0)
            grouped.append({groupIndex, column});
    }
    settings.endGroup();
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.key < b.key; });
    QList<BandedColumn*> newOrder;
    for (const Placed& p : placed)
        newOrder.append(p.column);
    view.setColumnOrder(newOrder);
    if (sorted)
        view.sortBy(sorted, sortOrder);
    // Grouping follows the stored group index, not the column order: a column with index 0 is
    // grouped before one with index 1, wherever they stand.
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& g : grouped)
        view.groupBy(g.second);
    view.endUpdate();
    return true;
}

} // namespace grid
