#!/usr/bin/env bash
# Loads the venue database: load.sh DBNAME [demo|history|large]
# The cluster is named by PGHOST, PGPORT and PGUSER, a role that may create roles and
# databases. The database is dropped and created again, owned by the owner role
# (VENUE_OWNER_ROLE, venue_owner), which then loads the schema files in name order and
# the data set. The module logs in as VENUE_MODULE_ROLE (venue_module), which owns
# nothing and gets only the rights of schema/090_privileges.sql; the head-office uploader
# logs in as VENUE_UPLOADER_ROLE (venue_uploader), which may only take the upload queue's
# batches and report their outcomes. The roles are created when missing, without
# password: the cluster decides how they authenticate.
set -euo pipefail
dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
name=${1:?usage: load.sh DBNAME [demo|history|large]}
kind=${2:-demo}
owner=${VENUE_OWNER_ROLE:-venue_owner}
module=${VENUE_MODULE_ROLE:-venue_module}
uploader=${VENUE_UPLOADER_ROLE:-venue_uploader}

PGOPTIONS="--client-min-messages=warning" psql -q -X -v ON_ERROR_STOP=1 -d postgres -v owner="$owner" -v module="$module" \
  -v uploader="$uploader" >/dev/null <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'owner')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'owner') \gexec
SELECT format('CREATE ROLE %I LOGIN', :'module')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'module') \gexec
SELECT format('CREATE ROLE %I LOGIN', :'uploader')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'uploader') \gexec
-- The module finds the venue's objects first, also from a plain psql session.
-- The owner may act as the module, as the demo's accountant does when the data is loaded.
SELECT format('GRANT %I TO %I', :'module', :'owner') \gexec
SELECT format('ALTER ROLE %I SET search_path = dbo, public', r)
  FROM unnest(ARRAY[:'owner', :'module', :'uploader']) r \gexec
-- No workstation stalls the others: the module's lock waits (another workstation's
-- computation of the same days, a row another transaction holds) end after 15 seconds,
-- and any statement after 10 minutes, far beyond a month's computation of a large venue.
SELECT format('ALTER ROLE %I SET lock_timeout = %L', :'module', '15s') \gexec
SELECT format('ALTER ROLE %I SET statement_timeout = %L', :'module', '10min') \gexec
SQL
PGOPTIONS="--client-min-messages=warning" psql -q -X -v ON_ERROR_STOP=1 -d postgres \
  -c "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE)" \
  -c "CREATE DATABASE \"$name\" OWNER \"$owner\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'" >/dev/null

files=("$dir"/schema/*.sql)
[ -f "$dir/data/$kind.sql" ] && files+=("$dir/data/$kind.sql")
args=()
for f in "${files[@]}"; do args+=(-f "$f"); done
PGUSER=$owner PGOPTIONS='--client-min-messages=warning' \
  psql -q -X -v ON_ERROR_STOP=1 -v module_role="$module" -v uploader_role="$uploader" -d "$name" "${args[@]}" >/dev/null
