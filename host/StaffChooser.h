#pragma once

#include <QDialog>
#include <QVector>
#include <optional>

class QListWidget;

namespace db {
class Connection;
} // namespace db

struct StaffMember
{
    int id = 0;
    QString name;
};

// The host's log-in step: the active staff of the venue (KQ_TBL_Staff, status 0; who
// has left logs in no more) to choose the logged-in member from.
class StaffChooser : public QDialog
{
    Q_OBJECT

public:
    explicit StaffChooser(const QVector<StaffMember>& staff, QWidget* parent = nullptr);

    // The member chosen, or none when the dialog was cancelled.
    std::optional<StaffMember> choose();

    // The venue's active staff in the order of their ids.
    static QVector<StaffMember> staffList(db::Connection& connection);
    // The member of this id, or none when the venue has no such active staff member.
    static std::optional<StaffMember> find(db::Connection& connection, int staffId);

private:
    QListWidget* m_list = nullptr;
};
