/*
 * Supplies what the grid tests share: a recorder that keeps modal dialogs from blocking a test,
 * and a builder for column-definition rows. MessageRecorder answers dialogs for as long as it
 * lives, noting message texts, running an optional action and then closing the dialog. ColumnDefs
 * collects band and column rows through chained calls, and openInto() turns them into an open data
 * set; reportDefs() is the ready-made set for a small report.
 */
#pragma once

#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/DataSet.h"
#include "platform/grid/BandedTableView.h"
#include "platform/widgets/ModalRunner.h"

#include <QDialog>
#include <QStringList>

namespace reportgrid {

// Records the message dialogs a test causes and closes each one.
class MessageRecorder
{
public:
    // The order matters: texts are noted first, the action may then answer the dialog, and close()
    // ends whatever is still open. A dialog the action has already accepted is hidden by then and
    // keeps its result. The callback captures this, so the recorder must stay where it was built.
    MessageRecorder()
        : m_scope([this](QDialog& dialog) {
              if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog)) {
                  messages << message->messageText();
                  details << message->detailText();
              }
              if (m_action)
                  m_action(dialog);
              dialog.close();
          })
    {
    }
    // Replaces any earlier action. It is called for each dialog, message dialogs included, so an
    // action has to check which kind it was given.
    void setAction(std::function<void(QDialog&)> action) { m_action = std::move(action); }

    QStringList messages;
    QStringList details;

private:
    std::function<void(QDialog&)> m_action;
    // Declared last and so destroyed first: the responder ends while the lists and the action its
    // callback uses still exist.
    widgets::ScopedModalResponder m_scope;
};

// Column-definition rows as the report procedures send them.
class ColumnDefs
{
public:
    // Appends a row with BandFlag 0. The 17 values follow the field order in openInto(), and the
    // fields that only columns use stay null. The key goes into BandIndex, where children refer to
    // it as their parent; reportDefs() passes -1 as the parent of its top bands.
    ColumnDefs& band(const QVariant& key, const QString& caption, int width, const QVariant& parent,
                     const QVariant& fixedKind = 0)
    {
        m_rows.append({0, caption, width, key, parent, fixedKind, QVariant(), QVariant(),
                       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant(), QVariant()});
        return *this;
    }

    // Filled by position in reportDefs(), so reordering the members would shift values without a
    // compile error in many cases. For example {caption, field, 20, 100, 1, 1, 1, 1, format} sets
    // parent 20, width 100, then useType, both alignments and footerKind to 1.
    struct Column
    {
        QString caption;
        QString field;
        QVariant parent;
        int width = 80;
        int useType = 0;
        int alignHorz = 0;
        int alignVert = 1;
        int footerKind = 0;
        QString footerFormat;
        int groupKind = 0;
        QString groupFormat;
        int groupFooterKind = 0;
        QString groupFooterFormat;
        int useFilter = 0;
    };

    // Appends a row with BandFlag 1. BandIndex and FixedKind stay null, and the parent holds the
    // key of the band the column belongs to.
    ColumnDefs& column(const Column& c)
    {
        m_rows.append({1, c.caption, c.width, QVariant(), c.parent, QVariant(), c.useType,
                       c.alignHorz, c.alignVert, c.field, c.footerKind, c.footerFormat, c.groupKind,
                       c.groupFormat, c.groupFooterKind, c.groupFooterFormat, c.useFilter});
        return *this;
    }

    // The rows as an open data set; `without` drops one column of the set.
    void openInto(db::DataSet& data, const QString& without = QString()) const
    {
        QList<db::Field> fields = {{QStringLiteral("BandFlag"), db::FieldType::Integer},
                                   {QStringLiteral("TitleCaption"), db::FieldType::Text},
                                   {QStringLiteral("TitleWidth"), db::FieldType::Integer},
                                   {QStringLiteral("BandIndex"), db::FieldType::Text},
                                   {QStringLiteral("ParentBandIndex"), db::FieldType::Integer},
                                   {QStringLiteral("FixedKind"), db::FieldType::Integer},
                                   {QStringLiteral("UseType"), db::FieldType::Integer},
                                   {QStringLiteral("AlignmentHorz"), db::FieldType::Integer},
                                   {QStringLiteral("AlignmentVert"), db::FieldType::Integer},
                                   {QStringLiteral("FieldName"), db::FieldType::Text},
                                   {QStringLiteral("FooterKind"), db::FieldType::Integer},
                                   {QStringLiteral("FooterFormat"), db::FieldType::Text},
                                   {QStringLiteral("GroupKind"), db::FieldType::Integer},
                                   {QStringLiteral("GroupFormat"), db::FieldType::Text},
                                   {QStringLiteral("GroupFooterKind"), db::FieldType::Integer},
                                   {QStringLiteral("GroupFooterFormat"), db::FieldType::Text},
                                   {QStringLiteral("UseFilter"), db::FieldType::Integer}};
        // Works on a copy, so one definition set can be opened several times, with or without a
        // dropped field.
        QVector<QVector<QVariant>> rows = m_rows;
        // With the default empty name, or one that is not in the list, the search ends at
        // fields.end(); drop then equals the field count and nothing is removed.
        const int drop = int(std::find_if(fields.begin(), fields.end(),
                                          [&](const db::Field& f) { return f.name == without; }) -
                             fields.begin());
        if (drop < int(fields.size())) {
            fields.removeAt(drop);
            // The value at the same position has to leave each row, or the later values would
            // slide under the wrong fields.
            for (QVector<QVariant>& row : rows)
                row.removeAt(drop);
        }
        data.open(fields, rows);
    }

private:
    QVector<QVector<QVariant>> m_rows;
};

// The report shape: "人员" at the top, "金额" (key 20) under "提成" (key 10).
inline ColumnDefs reportDefs()
{
    ColumnDefs defs;
    // The time column hangs directly under band 10, which also holds band 20, so a band with both
    // a column and a child band is covered. The first column's caption has blanks around it on
    // purpose of the data, not of the layout code here.
    defs.band(10, QStringLiteral("提成"), 300, -1)
        .band(20, QStringLiteral("金额"), 200, 10)
        .band(30, QStringLiteral("人员"), 120, -1, 1)
        .column({QStringLiteral(" 销售经理 "), QStringLiteral("StaffName"), 30, 120})
        .column({QStringLiteral("实际提成"), QStringLiteral("RealCommissionMoney"), 20, 100, 1, 1,
                 1, 1, QStringLiteral("###,###0.00")})
        .column({QStringLiteral("结账时间"), QStringLiteral("CheckoutTime"), 10, 160, 3, 2, 2});
    return defs;
}

} // namespace reportgrid
