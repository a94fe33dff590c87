#pragma once

#include "platform/db/Connection.h"
#include "platform/widgets/Skinnable.h"

#include <QComboBox>
#include <QPointer>

// The host's coded drop-down list: entries of a code and a text. ExceSQL runs a query
// of two columns (code, text) and makes one entry per row, after an "all" entry of
// empty code ("全部") when asked; the first entry is then selected, quietly (filling
// sends no change). GetCodeValue is the selected entry's code, empty for the "all"
// entry or no selection. The change event (OnChange) is the change() signal, sent
// when the user or the code selects another entry.
class TComboBoxCode : public QComboBox, public widgets::Skinnable
{
    Q_OBJECT

public:
    static constexpr const char* allEntryText = "全部";

    explicit TComboBoxCode(QWidget* parent = nullptr);

    void SetConnection(db::Connection* connection);
    db::Connection* connection() const { return m_connection; }

    // Replaces the entries with the query's rows; `withAllEntry` puts the "all" entry
    // first. Throws db::Error (the entries are then left empty).
    void ExceSQL(const QString& sql, bool withAllEntry);
    // Adds a fixed entry.
    void addCode(const QString& code, const QString& text);
    QString GetCodeValue() const;
    QString codeAt(int index) const;

signals:
    // OnChange.
    void change();

protected:
    QWidget* skinnedWidget() override { return this; }

private:
    QPointer<db::Connection> m_connection;
};
