-- The few T-SQL forms that the module's texts use and that PostgreSQL lacks.

-- 'WineCommision_' + CAST(CommisionSetID as varchar): + joins texts. As in T-SQL,
-- a null on either side gives null.
CREATE FUNCTION kq_text_concat(a text, b text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
  RETURN a || b;

CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = kq_text_concat);

-- GETDATE(): the server's current local time at the start of the statement.
CREATE FUNCTION getdate() RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN statement_timestamp()::timestamp;

-- SYSOBJECTS lists the venue's own objects. `name` compares without regard to case,
-- so "WHERE name = 'KQ_HV_PointInfo'" finds the procedure kq_hv_pointinfo.
-- xtype: P procedure, FN function, U table, V view.
CREATE VIEW sysobjects AS
  SELECT p.proname::citext AS name,
         p.oid::bigint AS id,
         CASE p.prokind WHEN 'p' THEN 'P' ELSE 'FN' END::text AS xtype
    FROM pg_proc p
   WHERE p.pronamespace = 'dbo'::regnamespace
     AND p.proname LIKE 'kq\_%'
  UNION ALL
  SELECT c.relname::citext, c.oid::bigint,
         CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END::text
    FROM pg_class c
   WHERE c.relnamespace = 'dbo'::regnamespace
     AND c.relkind IN ('r', 'v', 'p')
     AND c.relname LIKE 'kq\_%';
