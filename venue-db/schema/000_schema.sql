-- Every object of the venue lives in schema dbo, which comes first on the search path.
-- Names are created unquoted, so they fold to lower case and the mixed-case names of
-- the module's query texts (KQ_TBL_DEPT, KQ_V_Material) resolve to them.
CREATE SCHEMA IF NOT EXISTS dbo;
DO $$ BEGIN
  EXECUTE format('ALTER DATABASE %I SET search_path = dbo, public', current_database());
  -- Reports read a few thousand rows by index; compiling their plans costs more than it saves.
  EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
END $$;
SET search_path = dbo, public;

-- Case-insensitive text for names that the module compares in any case
-- (procedure names in SYSOBJECTS, function keys of the rights check).
CREATE EXTENSION IF NOT EXISTS citext SCHEMA dbo;

-- The role that owns the venue's objects: the one that loads them. The computation's
-- own writes are told apart from a client's by running as this role (its procedures
-- are security definers), never by a setting that any session could set.
SELECT format('CREATE FUNCTION kq_fn_ownerrole() RETURNS name LANGUAGE sql IMMUTABLE PARALLEL SAFE'
              ' RETURN %L::name', current_user) \gexec
