/*
 * Runs a fixed list of SQL statements over an owner connection, giving the formula tests an item
 * table and a procedure that looks fields up in it. The table has to come first, because the grant
 * and the inserts need it. The statements can be run again on the same database: what exists is
 * kept, and the procedure is replaced.
 */
#include "FormulaLookupFixture.h"

#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

namespace formulafixture {

namespace {

// An item that is not in the table yields an empty field, error code 1 and a message, not an
// exception. FM00 pads to two digits, so n = 7 gives 项目07 with Field07.
const char* const statements[] = {
    R"(CREATE TABLE IF NOT EXISTS dbo.formula_test_items (item_name varchar(50) PRIMARY KEY,
                                                         item_field varchar(50) NOT NULL))",
    R"(GRANT SELECT ON dbo.formula_test_items TO PUBLIC)",
    R"(INSERT INTO dbo.formula_test_items VALUES ('A', 'FA'), ('B', 'FB'), ('C', 'FC'),
       ('开台金额', 'OpenMoney') ON CONFLICT DO NOTHING)",
    R"(INSERT INTO dbo.formula_test_items
       SELECT '项目' || to_char(n, 'FM00'), 'Field' || to_char(n, 'FM00')
       FROM generate_series(1, 20) AS n ON CONFLICT DO NOTHING)",
    R"(CREATE OR REPLACE PROCEDURE dbo.KQ_HV_Test_GetFormulaItemField(
    itemname varchar, INOUT itemfield varchar, INOUT errorcode integer,
    INOUT errormessage varchar)
LANGUAGE plpgsql AS $$
BEGIN
  IF itemname = 'boom' THEN
    RAISE EXCEPTION 'lookup failed for %', itemname;
  END IF;
  SELECT item_field INTO itemfield FROM dbo.formula_test_items WHERE item_name = itemname;
  itemfield := coalesce(itemfield, '');
  errorcode := CASE WHEN itemfield = '' THEN 1 ELSE 0 END;
  errormessage := CASE WHEN itemfield = '' THEN '计算项不存在' ELSE '' END;
END $$)"};

} // namespace

void createLookupProcedure(const testsupport::TestDatabase& database)
{
    db::Connection connection;
    connection.open(database.ownerConnectionString());
    for (const char* statement : statements)
        connection.run(QString::fromUtf8(statement));
}

} // namespace formulafixture
