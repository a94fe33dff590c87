/*
 * Holds a view's settings in four groups that share one way of announcing a change. A value is
 * written through a typed setter or by property name; both paths store it and emit changed() only
 * when it differs from the value held. The signal carries no value, so a receiver reads the
 * getters again. Many settings have no setter and are changed only by property name, which makes
 * those names part of the interface.
 */
#pragma once

#include <QObject>

// The option objects of a banded table view. Their properties carry the names the
// report definitions use in their property paths ("OptionsView.Footer"), so that a
// path can be set by name; each change is announced by changed().

namespace grid {

// Base of the option objects. It declares the one signal that the NOTIFY clauses of its subclasses
// name, so a single connection per object covers all its properties.
class OptionGroup : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Emitted after the new value is stored, so a slot that calls a getter already sees it. It
    // does not tell which property changed.
    void changed();

protected:
    // Common body of the setters. T is deduced from both arguments, so the member and the value
    // must have exactly the same type; an int passed for an enum member does not compile.
    template <typename T> void assign(T& member, const T& value)
    {
        // Setting the value already held stays silent, which spares receivers needless work and
        // ends a loop in which a slot sets the same option again.
        if (member == value)
            return;
        member = value;
        emit changed();
    }
};

// Visibility, sizes and display modes. Widths and heights are handed out as they were set, with no
// range applied here.
class OptionsView : public OptionGroup
{
    Q_OBJECT
    Q_PROPERTY(bool Footer MEMBER m_footer NOTIFY changed)
    Q_PROPERTY(bool GroupByBox MEMBER m_groupByBox NOTIFY changed)
    Q_PROPERTY(GroupFootersMode GroupFooters MEMBER m_groupFooters NOTIFY changed)
    Q_PROPERTY(bool Indicator MEMBER m_indicator NOTIFY changed)
    Q_PROPERTY(int IndicatorWidth MEMBER m_indicatorWidth NOTIFY changed)
    Q_PROPERTY(bool BandHeaders MEMBER m_bandHeaders NOTIFY changed)
    Q_PROPERTY(bool Header MEMBER m_header NOTIFY changed)
    Q_PROPERTY(bool ColumnAutoWidth MEMBER m_columnAutoWidth NOTIFY changed)
    Q_PROPERTY(GridLinesMode GridLines MEMBER m_gridLines NOTIFY changed)
    Q_PROPERTY(int DataRowHeight MEMBER m_dataRowHeight NOTIFY changed)
    Q_PROPERTY(int HeaderHeight MEMBER m_headerHeight NOTIFY changed)
    Q_PROPERTY(int BandHeaderHeight MEMBER m_bandHeaderHeight NOTIFY changed)
    Q_PROPERTY(int GroupRowHeight MEMBER m_groupRowHeight NOTIFY changed)
    Q_PROPERTY(int FooterHeight MEMBER m_footerHeight NOTIFY changed)
    Q_PROPERTY(bool GroupSummaryInGroupRow MEMBER m_groupSummaryInGroupRow NOTIFY changed)
    Q_PROPERTY(QString NoDataToDisplayInfoText MEMBER m_noDataText NOTIFY changed)

public:
    enum GroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
    // Registers the enumerators by name, so the property can be set with the text gfAlwaysVisible
    // as well as with the number 2.
    Q_ENUM(GroupFootersMode)
    enum GridLinesMode { glBoth, glNone, glHorizontal, glVertical };
    // Given by property name, the text glNone sets GridLines to 1; the default glBoth is 0. A new
    // enumerator put in the middle would shift the numbers of those after it.
    Q_ENUM(GridLinesMode)

    using OptionGroup::OptionGroup;

    bool footer() const { return m_footer; }
    bool groupByBox() const { return m_groupByBox; }
    GroupFootersMode groupFooters() const { return m_groupFooters; }
    bool indicator() const { return m_indicator; }
    int indicatorWidth() const { return m_indicatorWidth; }
    bool bandHeaders() const { return m_bandHeaders; }
    bool header() const { return m_header; }
    bool columnAutoWidth() const { return m_columnAutoWidth; }
    GridLinesMode gridLines() const { return m_gridLines; }
    // 0 means the height that fits the font.
    int dataRowHeight() const { return m_dataRowHeight; }
    int headerHeight() const { return m_headerHeight; }
    int bandHeaderHeight() const { return m_bandHeaderHeight; }
    int groupRowHeight() const { return m_groupRowHeight; }
    int footerHeight() const { return m_footerHeight; }
    bool groupSummaryInGroupRow() const { return m_groupSummaryInGroupRow; }
    QString noDataText() const { return m_noDataText; }

    void setFooter(bool on) { assign(m_footer, on); }
    void setGroupByBox(bool on) { assign(m_groupByBox, on); }
    void setGroupFooters(GroupFootersMode mode) { assign(m_groupFooters, mode); }
    void setIndicator(bool on) { assign(m_indicator, on); }
    void setIndicatorWidth(int width) { assign(m_indicatorWidth, width); }
    void setBandHeaders(bool on) { assign(m_bandHeaders, on); }
    void setHeader(bool on) { assign(m_header, on); }
    void setColumnAutoWidth(bool on) { assign(m_columnAutoWidth, on); }
    void setGridLines(GridLinesMode mode) { assign(m_gridLines, mode); }
    // The one height with a setter; those of the headers, group rows and footer are set by
    // property name.
    void setDataRowHeight(int height) { assign(m_dataRowHeight, height); }

private:
    bool m_footer = false;
    bool m_groupByBox = true;
    GroupFootersMode m_groupFooters = gfInvisible;
    bool m_indicator = false;
    int m_indicatorWidth = 12;
    bool m_bandHeaders = true;
    bool m_header = true;
    bool m_columnAutoWidth = false;
    GridLinesMode m_gridLines = glBoth;
    int m_dataRowHeight = 0;
    int m_headerHeight = 0;
    int m_bandHeaderHeight = 0;
    int m_groupRowHeight = 0;
    int m_footerHeight = 0;
    bool m_groupSummaryInGroupRow = true;
    // Empty until set through the property NoDataToDisplayInfoText, as there is no setter.
    QString m_noDataText;
};

// Selection settings. InvertSelect is the one without a setter and is changed by property name.
class OptionsSelection : public OptionGroup
{
    Q_OBJECT
    Q_PROPERTY(bool MultiSelect MEMBER m_multiSelect NOTIFY changed)
    Q_PROPERTY(bool CellSelect MEMBER m_cellSelect NOTIFY changed)
    Q_PROPERTY(bool HideSelection MEMBER m_hideSelection NOTIFY changed)
    Q_PROPERTY(bool InvertSelect MEMBER m_invertSelect NOTIFY changed)

public:
    using OptionGroup::OptionGroup;

    bool multiSelect() const { return m_multiSelect; }
    bool cellSelect() const { return m_cellSelect; }
    bool hideSelection() const { return m_hideSelection; }
    // The focused cell is drawn inverted (highlighted) like the rest of the row.
    bool invertSelect() const { return m_invertSelect; }
    void setMultiSelect(bool on) { assign(m_multiSelect, on); }
    void setCellSelect(bool on) { assign(m_cellSelect, on); }
    void setHideSelection(bool on) { assign(m_hideSelection, on); }

private:
    bool m_multiSelect = false;
    bool m_cellSelect = true;
    bool m_hideSelection = false;
    bool m_invertSelect = true;
};

// Only Editing has a getter and a setter; the other three are reachable by property name alone.
class OptionsData : public OptionGroup
{
    Q_OBJECT
    Q_PROPERTY(bool Editing MEMBER m_editing NOTIFY changed)
    Q_PROPERTY(bool Appending MEMBER m_appending NOTIFY changed)
    Q_PROPERTY(bool Deleting MEMBER m_deleting NOTIFY changed)
    Q_PROPERTY(bool Inserting MEMBER m_inserting NOTIFY changed)

public:
    using OptionGroup::OptionGroup;

    bool editing() const { return m_editing; }
    void setEditing(bool on) { assign(m_editing, on); }

private:
    bool m_editing = true;
    // Kept for definitions that name them: the grid adds and deletes no records.
    bool m_appending = false;
    bool m_deleting = false;
    bool m_inserting = false;
};

// Each switch is on by default except the sizing of data rows. Filtering, moving and horizontal
// sizing of columns have no setter and are changed by property name.
class OptionsCustomize : public OptionGroup
{
    Q_OBJECT
    Q_PROPERTY(bool ColumnFiltering MEMBER m_columnFiltering NOTIFY changed)
    Q_PROPERTY(bool ColumnMoving MEMBER m_columnMoving NOTIFY changed)
    Q_PROPERTY(bool ColumnSorting MEMBER m_columnSorting NOTIFY changed)
    Q_PROPERTY(bool ColumnGrouping MEMBER m_columnGrouping NOTIFY changed)
    Q_PROPERTY(bool ColumnHorzSizing MEMBER m_columnHorzSizing NOTIFY changed)
    Q_PROPERTY(bool DataRowSizing MEMBER m_dataRowSizing NOTIFY changed)

public:
    using OptionGroup::OptionGroup;

    bool columnFiltering() const { return m_columnFiltering; }
    bool columnMoving() const { return m_columnMoving; }
    bool columnSorting() const { return m_columnSorting; }
    bool columnGrouping() const { return m_columnGrouping; }
    bool columnHorzSizing() const { return m_columnHorzSizing; }
    bool dataRowSizing() const { return m_dataRowSizing; }
    void setDataRowSizing(bool on) { assign(m_dataRowSizing, on); }
    void setColumnSorting(bool on) { assign(m_columnSorting, on); }
    void setColumnGrouping(bool on) { assign(m_columnGrouping, on); }

private:
    bool m_columnFiltering = true;
    bool m_columnMoving = true;
    bool m_columnSorting = true;
    bool m_columnGrouping = true;
    bool m_columnHorzSizing = true;
    bool m_dataRowSizing = false;
};

} // namespace grid
