#include "FrameworkDatabase.h"

#include "support/TestDatabase.h"

#include <libpq-fe.h>
#include <stdexcept>

namespace {

// The venue objects the common services call, as far as these tests need them:
// rights withheld per function key, the open-transaction check, the page-visit
// procedure with its ledger, and SYSOBJECTS (names compared without case, as the
// venue's server collation does).
const char* const fixtureSql = R"SQL(
SET client_min_messages = warning;
CREATE SCHEMA IF NOT EXISTS dbo;
DO $$ BEGIN
  CREATE COLLATION dbo.names_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
EXCEPTION WHEN duplicate_object THEN NULL; END $$;
CREATE TABLE IF NOT EXISTS dbo.test_denied_functions (func_key text PRIMARY KEY);
CREATE OR REPLACE FUNCTION dbo.KQ_FN_CheckFunc(funckey text, staffid integer) RETURNS integer
LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN EXISTS (SELECT 1 FROM dbo.test_denied_functions WHERE func_key = funckey)
               THEN 1 ELSE 0 END $$;
CREATE OR REPLACE PROCEDURE dbo.KQ_HV_CheckTran() LANGUAGE plpgsql AS $$ BEGIN END $$;
CREATE TABLE IF NOT EXISTS dbo.test_page_points (
  point_id serial PRIMARY KEY, point_type integer, app_tag integer, machine_ip text,
  page_name text, message_type integer, staff_id integer);
CREATE TABLE IF NOT EXISTS dbo.test_point_failure (error_code integer, error_message text,
  except_message text);
CREATE OR REPLACE PROCEDURE dbo.KQ_HV_PointInfo(
  INOUT "PointID" integer, "PointType" integer, "AppTag" integer, "MachineIp" text,
  "PageName" text, "MessageType" integer, "StaffID" integer,
  INOUT "ErrorCode" integer, INOUT "ErrorMessage" text, INOUT "ExceptMessage" text)
LANGUAGE plpgsql AS $$
BEGIN
  SELECT error_code, error_message, except_message INTO "ErrorCode", "ErrorMessage", "ExceptMessage"
    FROM dbo.test_point_failure LIMIT 1;
  IF FOUND THEN RETURN; END IF;
  INSERT INTO dbo.test_page_points (point_type, app_tag, machine_ip, page_name, message_type, staff_id)
    VALUES ("PointType", "AppTag", "MachineIp", "PageName", "MessageType", "StaffID")
    RETURNING point_id INTO "PointID";
  "ErrorCode" := 0;
END $$;
CREATE OR REPLACE VIEW dbo.SYSOBJECTS AS
  SELECT p.proname::text COLLATE dbo.names_ci AS name FROM pg_proc p
  JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'dbo'
  UNION ALL
  SELECT c.relname::text COLLATE dbo.names_ci FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'dbo';
)SQL";

} // namespace

FrameworkDatabase::FrameworkDatabase() : m_connection(std::make_unique<db::Connection>())
{
    m_connection->open(connectionString());
    static bool created = false;
    if (!created) {
        exec(QString::fromUtf8(fixtureSql));
        created = true;
    }
}

QString FrameworkDatabase::connectionString()
{
    return testsupport::suiteDatabase().connectionString();
}

void FrameworkDatabase::exec(const QString& sql)
{
    PGconn* admin = PQconnectdb(connectionString().toUtf8().constData());
    PGresult* result = PQexec(admin, sql.toUtf8().constData());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string message = PQerrorMessage(admin);
    PQclear(result);
    PQfinish(admin);
    if (!ok)
        throw std::runtime_error("fixture SQL failed: " + message);
}

void FrameworkDatabase::denyFunction(const QString& funcKey)
{
    m_connection->run(QStringLiteral("INSERT INTO dbo.test_denied_functions VALUES ($1)"),
                      {funcKey});
}

void FrameworkDatabase::allowEverything()
{
    exec(QStringLiteral("DELETE FROM dbo.test_denied_functions"));
}
