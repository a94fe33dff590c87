/*
 * Gets the staff member to log in, either picked from a list or looked up by id. staffList reads
 * the rows the constructor shows; choose runs the dialog and returns the current item's member.
 * find asks the database directly and needs no dialog.
 */
#include "StaffChooser.h"

#include "platform/db/Connection.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

QVector<StaffMember> StaffChooser::staffList(db::Connection& connection)
{
    const db::ResultSet rows = connection.run(
        QStringLiteral("SELECT StaffID, StaffName FROM KQ_TBL_Staff WHERE Status = 0 "
                       "ORDER BY StaffID"))[0];
    QVector<StaffMember> staff;
    for (const QVector<QVariant>& row : rows.rows)
        staff.append(StaffMember{row[0].toInt(), row[1].toString()});
    return staff;
}

StaffChooser::StaffChooser(const QVector<StaffMember>& staff, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("登录"));
    m_list->setObjectName(QStringLiteral("lstStaff"));
    for (const StaffMember& member : staff) {
        // The id is filled in first: a name that itself contains %1 would otherwise have the next
        // argument put into it.
        auto* item =
            new QListWidgetItem(QStringLiteral("%1  %2").arg(member.id).arg(member.name), m_list);
        // Id and name are kept as item data, so choose need not take the label apart.
        item->setData(Qt::UserRole, member.id);
        item->setData(Qt::UserRole + 1, member.name);
    }
    // Preselects the first member, so OK works at once; with an empty list there is still no
    // current item.
    m_list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择登录的员工："), this));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(320, 420);
}

std::optional<StaffMember> StaffChooser::choose()
{
    // OK on an empty list gives none, just as a cancel does.
    if (exec() != QDialog::Accepted || m_list->currentItem() == nullptr)
        return std::nullopt;
    const QListWidgetItem* item = m_list->currentItem();
    return StaffMember{item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toString()};
}

std::optional<StaffMember> StaffChooser::find(db::Connection& connection, int staffId)
{
    // The status is tested here too, so the id of someone who has left gives none.
    const db::ResultSet staff = connection.run(
        QStringLiteral(
            "SELECT StaffID, StaffName FROM KQ_TBL_Staff WHERE StaffID = $1 AND Status = 0"),
        {staffId})[0];
    if (staff.rows.isEmpty())
        return std::nullopt;
    return StaffMember{staffId, staff.rows[0][1].toString()};
}
