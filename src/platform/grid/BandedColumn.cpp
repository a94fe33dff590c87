/*
 * Holds the setters of a column's properties and turns its own alignment enums into Qt's flags. A
 * setter hands its value to assign(), which stores it and emits changed() only when it differs
 * from the old one. The Aspect passed along decides how much work the listener does, so a new
 * setter must name the one that covers everything its value affects.
 */
#include "platform/grid/BandedColumn.h"

namespace grid {

namespace {

// The centre case leaves the switch instead of returning, so the last line serves it and also a
// value outside the enum, which a cast could bring in.
Qt::Alignment horizontal(BandedColumn::HorzAlignment alignment)
{
    switch (alignment) {
    case BandedColumn::taLeftJustify:
        return Qt::AlignLeft;
    case BandedColumn::taRightJustify:
        return Qt::AlignRight;
    case BandedColumn::taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

Qt::Alignment vertical(BandedColumn::VertAlignment alignment)
{
    switch (alignment) {
    case BandedColumn::vaTop:
        return Qt::AlignTop;
    case BandedColumn::vaBottom:
        return Qt::AlignBottom;
    case BandedColumn::vaCenter:
        break;
    }
    return Qt::AlignVCenter;
}

} // namespace

Qt::Alignment BandedColumn::cellAlignment() const
{
    return horizontal(m_alignHorz) | vertical(m_alignVert);
}

Qt::Alignment BandedColumn::headerAlignment() const
{
    return horizontal(m_headerAlignHorz) | vertical(m_headerAlignVert);
}

void BandedColumn::setCaption(const QString& caption)
{
    assign(m_caption, caption, Aspect::Appearance);
}

void BandedColumn::setWidth(int width)
{
    // The width is raised to at least 1 before it is compared: setWidth(0) stores 1, and
    // setWidth(-5) after it changes nothing and emits nothing.
    assign(m_width, std::max(width, 1), Aspect::Width);
}

void BandedColumn::setVisible(bool visible)
{
    assign(m_visible, visible, Aspect::Layout);
}

void BandedColumn::setFieldName(const QString& name)
{
    assign(m_fieldName, name, Aspect::Rows);
}

void BandedColumn::setAlignmentHorz(HorzAlignment alignment)
{
    assign(m_alignHorz, alignment, Aspect::Appearance);
}

void BandedColumn::setAlignmentVert(VertAlignment alignment)
{
    assign(m_alignVert, alignment, Aspect::Appearance);
}

void BandedColumn::setHeaderAlignmentHorz(HorzAlignment alignment)
{
    assign(m_headerAlignHorz, alignment, Aspect::Appearance);
}

void BandedColumn::setHeaderAlignmentVert(VertAlignment alignment)
{
    assign(m_headerAlignVert, alignment, Aspect::Appearance);
}

void BandedColumn::setEditorKind(EditorKind kind)
{
    assign(m_editorKind, kind, Aspect::Appearance);
}

void BandedColumn::setDisplayFormat(const QString& format)
{
    assign(m_displayFormat, format, Aspect::Appearance);
}

void BandedColumn::setEditing(bool on)
{
    assign(m_editing, on, Aspect::Appearance);
}

void BandedColumn::setFiltering(bool on)
{
    assign(m_filtering, on, Aspect::Appearance);
}

void BandedColumn::setMoving(bool on)
{
    assign(m_moving, on, Aspect::Appearance);
}

void BandedColumn::setSorting(bool on)
{
    assign(m_sorting, on, Aspect::Appearance);
}

void BandedColumn::setGrouping(bool on)
{
    assign(m_grouping, on, Aspect::Appearance);
}

void BandedColumn::setBand(int position)
{
    assign(m_band, position, Aspect::Layout);
}

void BandedColumn::setHeaderTextColor(const QColor& color)
{
    assign(m_headerTextColor, color, Aspect::Appearance);
}

void BandedColumn::setFooterSummary(SummaryKind kind, const QString& format)
{
    // Kind and format travel as one Summary, so changing both emits changed() once, and changing
    // either one alone is still noticed.
    assign(m_footer, Summary{kind, format}, Aspect::Summaries);
}

void BandedColumn::setGroupSummary(SummaryKind kind, const QString& format)
{
    assign(m_group, Summary{kind, format}, Aspect::Summaries);
}

void BandedColumn::setGroupFooterSummary(SummaryKind kind, const QString& format)
{
    assign(m_groupFooter, Summary{kind, format}, Aspect::Summaries);
}

void BandedColumn::setSortOrderInternal(SortOrder order)
{
    assign(m_sortOrder, order, Aspect::Order);
}

void BandedColumn::setGroupIndexInternal(int index)
{
    // Grouping adds and removes group rows, so this counts as Rows and not as Order, which stands
    // for the same records in other places.
    assign(m_groupIndex, index, Aspect::Rows);
}

void BandedColumn::setFilterValues(const QStringList& values)
{
    assign(m_filterValues, values, Aspect::Rows);
}

} // namespace grid
