#pragma once

#include "platform/controls/DictionaryColumn.h"
#include "platform/db/Connection.h"
#include "platform/widgets/Skinnable.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QVector>
#include <memory>

namespace db {
class Query;
} // namespace db

// The host's lookup edit. Its query text is set whole; the query runs on the
// connection when the text is first typed after the query text changed, and its
// rows stay in memory. Typed text (upper-cased with CharCase::Upper) narrows a
// drop-down list to the rows whose IndexFieldName column contains it, ignoring
// case. Down and Up move in the list, Enter (or a click) chooses a row: SelectedValue
// becomes the row's ValueFieldName value as text, the drop-down closes and the
// selected() signal fires (OnSelected). Escape closes the drop-down.
//
// The drop-down is a child of the edit's window placed under the edit
// (DictionaryExPosition FollowEdit) or at its right (RightOfEdit).
class TDictionaryExEdit : public QLineEdit, public widgets::Skinnable
{
    Q_OBJECT

public:
    enum class CharCase { Normal, Upper, Lower };
    enum class DropDownPosition { FollowEdit, RightOfEdit };

    explicit TDictionaryExEdit(QWidget* parent = nullptr);
    ~TDictionaryExEdit() override;

    void SetConnection(db::Connection* connection);
    db::Connection* connection() const { return m_connection; }

    // The whole query text (the system's GetSQL text).
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }

    void setColumns(const QVector<DictionaryColumn>& columns);
    void addColumn(const DictionaryColumn& column);
    QVector<DictionaryColumn> columns() const { return m_columns; }
    void setIndexFieldName(const QString& name) { m_indexField = name; }
    void setValueFieldName(const QString& name) { m_valueField = name; }
    void setDictionaryExPosition(DropDownPosition position) { m_position = position; }
    void setCharCase(CharCase charCase);

    QString SelectedValue() const { return m_selectedValue; }
    // Empties the text and the selected value and closes the drop-down.
    void Clear();

    // The drop-down list (for tests and drawing); hidden while closed.
    QTableWidget* dropDown() const { return m_dropDown; }
    bool isDroppedDown() const;
    // Rows of the query listed now, in query order.
    QVector<int> listedRows() const { return m_listed; }

    // Runs the query now (it otherwise runs on first typing). Throws db::Error.
    void loadRows();

signals:
    // OnSelected: a row was chosen; SelectedValue() holds its value.
    void selected(const QString& value);

protected:
    QWidget* skinnedWidget() override { return this; }
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void narrow(const QString& text);
    void fillDropDown();
    void showDropDown();
    void hideDropDown();
    void moveHighlight(int step);
    void choose(int listIndex);

    QPointer<db::Connection> m_connection;
    std::unique_ptr<db::Query> m_query;
    bool m_loaded = false;
    QString m_sql;
    QVector<DictionaryColumn> m_columns;
    QString m_indexField;
    QString m_valueField;
    DropDownPosition m_position = DropDownPosition::FollowEdit;
    CharCase m_charCase = CharCase::Normal;
    QString m_selectedValue;
    // A child of the edit's window, which may be destroyed before the edit.
    QPointer<QTableWidget> m_dropDown;
    QVector<int> m_listed;
};
