#include "framework/CutCellToolTips.h"

#include "platform/grid/TcxGrid.h"

#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

namespace framework {

namespace {

// The room a cell keeps beside its text (the delegate's margins on both sides).
constexpr int cellTextMargins = 8;

class CutCellToolTips : public QObject
{
public:
    explicit CutCellToolTips(QTableView* table) : QObject(table->viewport()), m_table(table) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex cell = m_table->indexAt(help->pos());
        const QString text = cell.isValid() ? cell.data(Qt::DisplayRole).toString() : QString();
        const QRect area = m_table->visualRect(cell);
        if (text.isEmpty() ||
            m_table->fontMetrics().horizontalAdvance(text) + cellTextMargins <= area.width()) {
            QToolTip::hideText();
            return true;
        }
        // Rich text, which a tooltip wraps; the cell's text as it stands.
        QToolTip::showText(help->globalPos(), QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"),
                           m_table->viewport(), area);
        return true;
    }

private:
    QTableView* m_table;
};

} // namespace

void ShowCutCellTextsInToolTips(TcxGrid* grid)
{
    QTableView* table = grid->table();
    table->viewport()->installEventFilter(new CutCellToolTips(table));
}

} // namespace framework
