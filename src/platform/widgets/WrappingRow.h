#pragma once

#include <QLayout>
#include <QList>

namespace widgets {

// A row of widgets in groups, laid left to right at their preferred sizes. A group (a
// label with its control, a run of buttons) stays on one line; a group that does not fit
// beside the ones before it starts the next line, so a bar too narrow for one line takes
// two instead of cutting its controls. Its height follows its width (heightForWidth).
class WrappingRow : public QLayout
{
    Q_OBJECT

public:
    explicit WrappingRow(QWidget* parent = nullptr);
    ~WrappingRow() override;

    // The widgets added from now on form a new group, `gap` pixels after the group
    // before it on the same line (the layout's spacing when negative).
    void beginGroup(int gap = -1);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Everything on one line.
    QSize sizeHint() const override;
    // As wide as the widest group, as high as one line.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry
    {
        QLayoutItem* item = nullptr;
        int group = 0;
    };
    struct Group
    {
        int first = 0; // index of its first entry
        int last = -1;
        int gap = 0;
        int width = 0;
        int height = 0;
    };

    QList<Group> groups() const;
    // Lays the groups out in `rect` line by line; places the items only when `place`.
    // Returns the height the lines take.
    int arrange(const QRect& rect, bool place) const;
    static QSize itemSize(const QLayoutItem* item);

    QList<Entry> m_entries;
    QList<int> m_groupGaps;
};

} // namespace widgets
