/*
 * Narrows the rows of a query, held in memory, while the user types and shows the matches in a
 * table laid over the window. Typing passes through onTextEdited, which loads the rows if needed,
 * then narrow, fillDropDown and showDropDown; a key or a click ends in choose. m_listed ties these
 * steps together: entry i is the query row shown in list row i, so it must change together with
 * the table. The connection, query text and both field names have to be set before the first
 * typing.
 */
#include "platform/controls/TDictionaryExEdit.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/EventGuard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace {

constexpr int dropDownRows = 8;

} // namespace

TDictionaryExEdit::TDictionaryExEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        widgets::runGuarded([this, &text] { onTextEdited(text); });
    });
    applySkin();
}

TDictionaryExEdit::~TDictionaryExEdit()
{
    // The list belongs to the window, not to the edit, so it would outlive the edit. If the window
    // has already destroyed it, the QPointer is null and the delete does nothing.
    delete m_dropDown.data();
}

void TDictionaryExEdit::SetConnection(db::Connection* connection)
{
    m_connection = connection;
    m_loaded = false;
}

void TDictionaryExEdit::setSql(const QString& sql)
{
    m_sql = sql;
    m_loaded = false;
    // The listed numbers are rows of the former query's result and mean nothing for the new text.
    m_listed.clear();
    hideDropDown();
}

void TDictionaryExEdit::setColumns(const QVector<DictionaryColumn>& columns)
{
    m_columns = columns;
}

void TDictionaryExEdit::addColumn(const DictionaryColumn& column)
{
    m_columns.append(column);
}

void TDictionaryExEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
}

void TDictionaryExEdit::Clear()
{
    clear();
    m_selectedValue.clear();
    m_listed.clear();
    hideDropDown();
}

bool TDictionaryExEdit::isDroppedDown() const
{
    return m_dropDown && m_dropDown->isVisible();
}

void TDictionaryExEdit::loadRows()
{
    if (!m_connection)
        throw db::Error(QStringLiteral("查找框 %1 没有数据库连接").arg(objectName()));
    // The query is opened and checked for both fields in a local object first. If a step throws,
    // m_query and m_loaded stay as they were, so an unloaded edit tries again at the next typing.
    auto query = std::make_unique<db::Query>(m_connection.data());
    query->setSql(m_sql);
    query->open();
    query->requireField(m_indexField);
    query->requireField(m_valueField);
    m_query = std::move(query);
    m_loaded = true;
}

void TDictionaryExEdit::onTextEdited(const QString& text)
{
    QString typed = text;
    if (m_charCase == CharCase::Upper)
        typed = text.toUpper();
    else if (m_charCase == CharCase::Lower)
        typed = text.toLower();
    // setText moves the caret to the end, so it is put back: with Upper, a "b" typed between "A"
    // and "C" gives "ABC" with the caret still at 2. setText does not send textEdited, so this
    // function is not entered again.
    if (typed != text) {
        const int caret = cursorPosition();
        setText(typed);
        setCursorPosition(caret);
    }
    // The value belonged to an earlier choice; after an edit of the text there is none until
    // choose() runs again.
    m_selectedValue.clear();
    if (typed.isEmpty()) {
        m_listed.clear();
        hideDropDown();
        return;
    }
    if (!m_loaded)
        loadRows();
    narrow(typed);
}

void TDictionaryExEdit::narrow(const QString& text)
{
    m_listed.clear();
    const int indexField = m_query->requireField(m_indexField);
    for (int row = 0; row < m_query->rowCount(); ++row) {
        const QString key = widgets::DataSetModel::displayText(m_query->value(row, indexField));
        if (key.contains(text, Qt::CaseInsensitive))
            m_listed.append(row);
    }
    if (m_listed.isEmpty()) {
        hideDropDown();
        return;
    }
    fillDropDown();
    showDropDown();
}

void TDictionaryExEdit::fillDropDown()
{
    // Built at first use, and built again when the previous list was destroyed along with its
    // window.
    if (!m_dropDown) {
        m_dropDown = new QTableWidget(window());
        m_dropDown->setObjectName(objectName() + QStringLiteral("_DropDown"));
        m_dropDown->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_dropDown->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_dropDown->setSelectionMode(QAbstractItemView::SingleSelection);
        // Keeps the focus in the edit. If a click moved it to the list, focusOutEvent would hide
        // the list before the click could choose a row.
        m_dropDown->setFocusPolicy(Qt::NoFocus);
        m_dropDown->verticalHeader()->hide();
        m_dropDown->verticalHeader()->setDefaultSectionSize(22);
        connect(m_dropDown, &QTableWidget::cellClicked, this, [this](int listIndex, int) {
            widgets::runGuarded([this, listIndex] { choose(listIndex); });
        });
    }
    m_dropDown->clear();
    m_dropDown->setColumnCount(int(m_columns.size()));
    m_dropDown->setRowCount(int(m_listed.size()));
    int width = 2;
    for (int column = 0; column < m_columns.size(); ++column) {
        const DictionaryColumn& def = m_columns.at(column);
        m_dropDown->setHorizontalHeaderItem(column, new QTableWidgetItem(def.title));
        m_dropDown->setColumnWidth(column, def.width);
        m_dropDown->setColumnHidden(column, !def.visible);
        if (def.visible)
            width += def.width;
        // A column whose field is not in the query gets blank cells instead of an error; only the
        // index and value fields are required.
        const int field = m_query->fieldIndex(def.fieldName);
        for (int listIndex = 0; listIndex < m_listed.size(); ++listIndex) {
            const QString text = field < 0 ? QString()
                                           : widgets::DataSetModel::displayText(
                                                 m_query->value(m_listed.at(listIndex), field));
            m_dropDown->setItem(listIndex, column, new QTableWidgetItem(text));
        }
    }
    // At most eight rows add to the height. With 30 matches that is the header plus 8 * 22 + 4 =
    // 180 pixels, where 22 has to equal the row height set above.
    const int shownRows = qMin(dropDownRows, int(m_listed.size()));
    m_dropDown->resize(qMax(width + 20, this->width()),
                       m_dropDown->horizontalHeader()->height() + shownRows * 22 + 4);
    // The first match is highlighted at once, so Enter can choose it without an arrow key.
    m_dropDown->selectRow(0);
}

void TDictionaryExEdit::showDropDown()
{
    QWidget* host = window();
    // The edit may have been moved to another window since the list was made, and the geometry
    // below is in the coordinates of the present one.
    if (m_dropDown->parentWidget() != host)
        m_dropDown->setParent(host);
    const QPoint anchor = m_position == DropDownPosition::FollowEdit
                              ? mapTo(host, QPoint(0, height()))
                              : mapTo(host, QPoint(width(), 0));
    // The list lives inside the window: under an edit near the window's bottom it opens
    // upwards (above the edit, or as high as the window lets it), and it never leaves the
    // window at its right, so that every listed choice can be seen.
    QSize size = m_dropDown->size();
    int top = anchor.y();
    if (top + size.height() > host->height()) {
        const int editTop = mapTo(host, QPoint(0, 0)).y();
        const int upwards =
            m_position == DropDownPosition::FollowEdit ? editTop : editTop + height();
        const int roomBelow = host->height() - anchor.y();
        // Upwards wins if the whole list fits there or if it has more room than below. In a window
        // 400 high, a list of 200 under an edit from 350 to 375 opens at 350 - 200 = 150. In a
        // window 200 high, a list of 180 under an edit from 60 to 85 has 60 above and 115 below,
        // so it stays below, cut to 115.
        if (upwards >= size.height() || upwards > roomBelow) {
            size.setHeight(qMin(size.height(), upwards));
            top = upwards - size.height();
        } else {
            size.setHeight(roomBelow);
        }
    }
    // The lower bound 0 is applied last, so a list wider than the window keeps its left edge in
    // view.
    const int left = qMax(0, qMin(anchor.x(), host->width() - size.width()));
    m_dropDown->setGeometry(QRect(QPoint(left, top), size));
    m_dropDown->show();
    m_dropDown->raise();
}

void TDictionaryExEdit::hideDropDown()
{
    if (m_dropDown)
        m_dropDown->hide();
}

void TDictionaryExEdit::moveHighlight(int step)
{
    if (!isDroppedDown() || m_listed.isEmpty())
        return;
    const int current = m_dropDown->currentRow();
    // The highlight stops at both ends instead of wrapping round.
    const int next = qBound(0, current + step, int(m_listed.size()) - 1);
    m_dropDown->selectRow(next);
}

void TDictionaryExEdit::choose(int listIndex)
{
    if (listIndex < 0 || listIndex >= m_listed.size())
        return;
    // Translates the list row into the query row: with m_listed holding 4 and 9, list row 1 means
    // query row 9.
    const int row = m_listed.at(listIndex);
    m_selectedValue = widgets::DataSetModel::displayText(
        m_query->value(row, m_query->requireField(m_valueField)));
    // The value is set and the list closed before the signal goes out, so a slot sees the finished
    // state. The typed text is left as it is.
    hideDropDown();
    emit selected(m_selectedValue);
}

void TDictionaryExEdit::keyPressEvent(QKeyEvent* event)
{
    // Down and Up are consumed even while the list is closed. Enter and Escape are consumed only
    // while it is open; otherwise they go on to QLineEdit.
    switch (event->key()) {
    case Qt::Key_Down:
        moveHighlight(1);
        return;
    case Qt::Key_Up:
        moveHighlight(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isDroppedDown()) {
            const int listIndex = m_dropDown->currentRow();
            widgets::runGuarded([this, listIndex] { choose(listIndex); });
            return;
        }
        break;
    case Qt::Key_Escape:
        if (isDroppedDown()) {
            hideDropDown();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TDictionaryExEdit::focusOutEvent(QFocusEvent* event)
{
    hideDropDown();
    QLineEdit::focusOutEvent(event);
}
