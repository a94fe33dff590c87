#include "platform/widgets/RowSorter.h"
#include "platform/db/DataSet.h"

#include <QCollator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Texts that collations tell apart in different ways: case, accents, composed and
// decomposed forms, punctuation and spaces, digits, full-width forms, kana, Han
// characters, the empty text and one the collation ignores, characters beyond the
// first plane and from the private area, a null, repeats; and texts that share a long
// beginning, so that their order is decided late in their keys.
// clang-format off
const QStringList mixedTexts = {
    QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("A"),
    QStringLiteral("á"), QStringLiteral("ä"), QStringLiteral("z"), QStringLiteral("å"),
    QStringLiteral("ø"), QStringLiteral("é"), QStringLiteral("e\u0301"), QStringLiteral("a-b"),
    QStringLiteral("ab"), QStringLiteral("a b"), QStringLiteral("10"), QStringLiteral("9"),
    QStringLiteral("１０"), QString(), QStringLiteral("カ"), QStringLiteral("か"),
    QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("甲"), QStringLiteral("乙"),
    QString::fromUcs4(U"\U0001F600"), QStringLiteral("\uFFFD"), QStringLiteral("\uE000"),
    QStringLiteral("Straße"), QStringLiteral("Strasse"), QStringLiteral("a"),
    QStringLiteral("\u0001"), QStringLiteral("")};
const QStringList sharedBeginningTexts = {
    QStringLiteral("销售经理提成明细10"), QStringLiteral("销售经理提成明细9"),
    QStringLiteral("销售经理提成明细"), QStringLiteral("销售经理提成明细甲"),
    QStringLiteral("销售经理提成明细乙"), QStringLiteral("销售经理提成明细10"),
    QStringLiteral("销售经理提成明细１"), QStringLiteral("销售经理提成明细1a"),
    QStringLiteral("销售经理提成明细1A"), QStringLiteral("销售经理提成明细1")};
// clang-format on

// One row per text, a null where the text is null, numbered by a second field.
void openTexts(db::DataSet& data, const QStringList& texts)
{
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < texts.size(); ++i)
        rows.append({texts.at(i).isNull() ? QVariant() : QVariant(texts.at(i)), i});
    data.open({{QStringLiteral("Name"), db::FieldType::Text},
               {QStringLiteral("No"), db::FieldType::Integer}},
              rows);
}

// The order must be the locale's collator's, texts it holds equal in the order given,
// nulls first ascending and last descending.
void expectCollatorOrder(const db::DataSet& data, const QLocale& locale, Qt::SortOrder order)
{
    const QVector<int> rows = widgets::sortedRowOrder(data, {{0, order}}, locale);
    ASSERT_EQ(rows.size(), data.rowCount());
    const QCollator collator(locale);
    const int nulls = int(std::count_if(rows.begin(), rows.end(),
                                        [&](int row) { return data.value(row, 0).isNull(); }));
    const int firstText = order == Qt::AscendingOrder ? nulls : 0;
    const int endOfTexts = firstText + int(rows.size()) - nulls;
    for (int i = 0; i < rows.size(); ++i) {
        const bool isNull = data.value(rows.at(i), 0).isNull();
        EXPECT_EQ(isNull, i < firstText || i >= endOfTexts) << "place " << i;
    }
    for (int i = firstText + 1; i < endOfTexts; ++i) {
        const QString before = data.value(rows.at(i - 1), 0).toString();
        const QString after = data.value(rows.at(i), 0).toString();
        const int compared = collator.compare(before, after);
        EXPECT_TRUE(order == Qt::AscendingOrder ? compared <= 0 : compared >= 0)
            << qPrintable(before) << " before " << qPrintable(after);
        if (compared == 0) {
            EXPECT_LT(rows.at(i - 1), rows.at(i))
                << qPrintable(before) << " and " << qPrintable(after) << " keep their order";
        }
    }
}

TEST(RowSorter, TextsOrderAsTheLocalesCollatorComparesThem)
{
    const QList<QLocale> locales = {
        QLocale::c(),
        QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Swedish, QLocale::Sweden),
        QLocale(QLocale::Japanese, QLocale::Japan)};
    for (const QStringList& texts : {mixedTexts, sharedBeginningTexts}) {
        db::DataSet data;
        openTexts(data, texts);
        for (const QLocale& locale : locales) {
            for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                SCOPED_TRACE(qPrintable(locale.name() + (order == Qt::AscendingOrder
                                                             ? QStringLiteral(" ascending")
                                                             : QStringLiteral(" descending"))));
                expectCollatorOrder(data, locale, order);
            }
        }
    }
}

// A grid keeps the ranks of a column's distinct texts between sorts: they are taken anew
// once the column has a text they do not rank, and a copy of the same rows that took
// other texts than the original is ranked by its own.
TEST(RowSorter, KeptTextRanksFollowTheColumnsTexts)
{
    const QLocale locale = QLocale::c();
    const QVector<widgets::FieldSortKey> byName = {{0, Qt::AscendingOrder}};
    db::DataSet original;
    openTexts(original, {QStringLiteral("b"), QStringLiteral("a")});
    db::DataSet copy;
    copy.open(db::ResultSet{original.fields(), original.rows()});
    widgets::TextRankCache cache;
    EXPECT_EQ(widgets::sortedRowOrder(original, byName, locale, &cache), QVector<int>({1, 0}));

    original.setValue(0, 0, QStringLiteral("c"));
    EXPECT_EQ(widgets::sortedRowOrder(original, byName, locale, &cache), QVector<int>({1, 0}));
    copy.setValue(1, 0, QStringLiteral("0"));
    EXPECT_EQ(widgets::sortedRowOrder(copy, byName, locale, &cache), QVector<int>({1, 0}))
        << "the copy's third text is \"0\", not the original's \"c\"";
    original.setValue(1, 0, QStringLiteral("d"));
    EXPECT_EQ(widgets::sortedRowOrder(original, byName, locale, &cache), QVector<int>({0, 1}));
}

} // namespace
