-- Every object of the venue lives in schema dbo, which comes first on the search path.
CREATE SCHEMA IF NOT EXISTS dbo;
DO $$ BEGIN
  EXECUTE format('ALTER DATABASE %I SET search_path = dbo, public', current_database());
END $$;
SET search_path = dbo, public;
