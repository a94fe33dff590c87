#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

namespace grid {

// What a summary computes over the records of the footer, a group row or a group footer.
enum class SummaryKind { None, Sum, Average, Count, Max, Min };

// A column of a banded table view, bound to a data field by name and placed in a band.
// Its component name is its objectName().
class BandedColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(QString FieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(HorzAlignment AlignmentHorz READ alignmentHorz WRITE setAlignmentHorz)
    Q_PROPERTY(VertAlignment AlignmentVert READ alignmentVert WRITE setAlignmentVert)
    Q_PROPERTY(
        HorzAlignment HeaderAlignmentHorz READ headerAlignmentHorz WRITE setHeaderAlignmentHorz)
    Q_PROPERTY(
        VertAlignment HeaderAlignmentVert READ headerAlignmentVert WRITE setHeaderAlignmentVert)
    Q_PROPERTY(EditorKind Editor READ editorKind WRITE setEditorKind)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(bool Editing READ editing WRITE setEditing)
    Q_PROPERTY(bool Filtering READ filtering WRITE setFiltering)
    Q_PROPERTY(bool Moving READ moving WRITE setMoving)
    Q_PROPERTY(bool Sorting READ sorting WRITE setSorting)
    Q_PROPERTY(bool Grouping READ grouping WRITE setGrouping)
    Q_PROPERTY(int Band READ band WRITE setBand)
    Q_PROPERTY(QColor HeaderTextColor READ headerTextColor WRITE setHeaderTextColor)

public:
    enum HorzAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(HorzAlignment)
    enum VertAlignment { vaTop, vaCenter, vaBottom };
    Q_ENUM(VertAlignment)
    enum EditorKind { ekLabel, ekSpinEdit, ekCalcEdit, ekDateEdit };
    Q_ENUM(EditorKind)
    enum SortOrder { soNone, soAscending, soDescending };
    Q_ENUM(SortOrder)

    // What a change touches, so that the view redoes only what depends on it: Order
    // moves the same records to other rows, Rows may change which records are shown.
    enum class Aspect { Appearance, Width, Layout, Order, Rows, Summaries };

    struct Summary
    {
        SummaryKind kind = SummaryKind::None;
        QString format;
        bool operator==(const Summary&) const = default;
    };

    using QObject::QObject;

    QString caption() const { return m_caption; }
    int width() const { return m_width; }
    bool isVisible() const { return m_visible; }
    QString fieldName() const { return m_fieldName; }
    HorzAlignment alignmentHorz() const { return m_alignHorz; }
    VertAlignment alignmentVert() const { return m_alignVert; }
    HorzAlignment headerAlignmentHorz() const { return m_headerAlignHorz; }
    VertAlignment headerAlignmentVert() const { return m_headerAlignVert; }
    Qt::Alignment cellAlignment() const;
    Qt::Alignment headerAlignment() const;
    EditorKind editorKind() const { return m_editorKind; }
    QString displayFormat() const { return m_displayFormat; }
    // The display format as it applies to numbers and to dates: a date edit's format is
    // a date format, any other column's a number format.
    QString numberPattern() const
    {
        return m_editorKind == ekDateEdit ? QString() : m_displayFormat;
    }
    QString datePattern() const { return m_editorKind == ekDateEdit ? m_displayFormat : QString(); }
    bool editing() const { return m_editing; }
    bool filtering() const { return m_filtering; }
    bool moving() const { return m_moving; }
    bool sorting() const { return m_sorting; }
    bool grouping() const { return m_grouping; }
    // Position of the band the column sits in; -1 while it has none.
    int band() const { return m_band; }
    QColor headerTextColor() const { return m_headerTextColor; }

    Summary footerSummary() const { return m_footer; }
    Summary groupSummary() const { return m_group; }
    Summary groupFooterSummary() const { return m_groupFooter; }

    SortOrder sortOrder() const { return m_sortOrder; }
    int groupIndex() const { return m_groupIndex; }
    // The display texts the user lets through; empty lets every row through.
    QStringList filterValues() const { return m_filterValues; }

    void setCaption(const QString& caption);
    void setWidth(int width);
    void setVisible(bool visible);
    void setFieldName(const QString& name);
    void setAlignmentHorz(HorzAlignment alignment);
    void setAlignmentVert(VertAlignment alignment);
    void setHeaderAlignmentHorz(HorzAlignment alignment);
    void setHeaderAlignmentVert(VertAlignment alignment);
    void setEditorKind(EditorKind kind);
    void setDisplayFormat(const QString& format);
    void setEditing(bool on);
    void setFiltering(bool on);
    void setMoving(bool on);
    void setSorting(bool on);
    void setGrouping(bool on);
    void setBand(int position);
    void setHeaderTextColor(const QColor& color);
    void setFooterSummary(SummaryKind kind, const QString& format);
    void setGroupSummary(SummaryKind kind, const QString& format);
    void setGroupFooterSummary(SummaryKind kind, const QString& format);
    // Sorting and grouping are set through the view, which keeps their order.
    void setSortOrderInternal(SortOrder order);
    void setGroupIndexInternal(int index);
    void setFilterValues(const QStringList& values);

signals:
    void changed(grid::BandedColumn::Aspect aspect);

private:
    template <typename T> void assign(T& member, const T& value, Aspect aspect)
    {
        if (member == value)
            return;
        member = value;
        emit changed(aspect);
    }

    QString m_caption;
    int m_width = 64;
    bool m_visible = true;
    QString m_fieldName;
    HorzAlignment m_alignHorz = taLeftJustify;
    VertAlignment m_alignVert = vaCenter;
    HorzAlignment m_headerAlignHorz = taCenter;
    VertAlignment m_headerAlignVert = vaCenter;
    EditorKind m_editorKind = ekLabel;
    QString m_displayFormat;
    bool m_editing = true;
    bool m_filtering = true;
    bool m_moving = true;
    bool m_sorting = true;
    bool m_grouping = true;
    int m_band = -1;
    QColor m_headerTextColor;
    Summary m_footer;
    Summary m_group;
    Summary m_groupFooter;
    SortOrder m_sortOrder = soNone;
    int m_groupIndex = -1;
    QStringList m_filterValues;
};

} // namespace grid
