/*
 * Fills a combo box with coded entries, from a query or one by one, keeping each code as the
 * item's user data beside the shown text. ExceSQL needs SetConnection first and reads column 0 as
 * the code and column 1 as the text. GetCodeValue finds the code again through the current index.
 */
#include "platform/controls/TComboBoxCode.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSetModel.h"

TComboBoxCode::TComboBoxCode(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &TComboBoxCode::change);
    applySkin();
}

void TComboBoxCode::SetConnection(db::Connection* connection)
{
    m_connection = connection;
}

void TComboBoxCode::ExceSQL(const QString& sql, bool withAllEntry)
{
    if (!m_connection)
        throw db::Error(QStringLiteral("下拉框 %1 没有数据库连接").arg(objectName()));
    db::Query query(m_connection.data());
    query.setSql(sql);
    // Holds back this box's signals until the function returns: clear() and the first added item,
    // which becomes current by itself, would otherwise send change().
    const QSignalBlocker quiet(this);
    clear();
    query.open();
    if (query.fieldCount() < 2)
        throw db::Error(QStringLiteral("下拉框 %1 的查询须有代码和名称两列").arg(objectName()),
                        QString(), sql);
    if (withAllEntry)
        addCode(QString(), QString::fromUtf8(allEntryText));
    for (int row = 0; row < query.rowCount(); ++row)
        addCode(widgets::DataSetModel::displayText(query.value(row, 0)),
                widgets::DataSetModel::displayText(query.value(row, 1)));
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void TComboBoxCode::addCode(const QString& code, const QString& text)
{
    addItem(text, code);
}

QString TComboBoxCode::GetCodeValue() const
{
    return codeAt(currentIndex());
}

QString TComboBoxCode::codeAt(int index) const
{
    // Index -1, an empty box or no selection, fails the range test and gives an empty code.
    return index >= 0 && index < count() ? itemData(index).toString() : QString();
}
