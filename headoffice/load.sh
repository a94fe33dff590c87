#!/usr/bin/env bash
# Loads the head-office database: load.sh DBNAME [demo|empty]
# The cluster is named by PGHOST, PGPORT and PGUSER, a role that may create roles and
# databases. The database is dropped and created again, owned by the owner role
# (HEADOFFICE_OWNER_ROLE, headoffice_owner), which then loads the schema files in name
# order and, for demo, the demo venue, its managers and its uploader's login. Each venue's
# uploader logs in as a role of its own, member of the group role HEADOFFICE_UPLOADER_ROLE
# (headoffice_uploader, which cannot log in itself and may only hand in batches); for demo
# that login is HEADOFFICE_DEMO_LOGIN (headoffice_sh0021). The roles are created when
# missing, without password: the cluster decides how they authenticate.
set -euo pipefail
dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
name=${1:?usage: load.sh DBNAME [demo|empty]}
kind=${2:-demo}
owner=${HEADOFFICE_OWNER_ROLE:-headoffice_owner}
uploader=${HEADOFFICE_UPLOADER_ROLE:-headoffice_uploader}
demologin=${HEADOFFICE_DEMO_LOGIN:-headoffice_sh0021}

PGOPTIONS="--client-min-messages=warning" psql -q -X -v ON_ERROR_STOP=1 -d postgres -v owner="$owner" \
  -v uploader="$uploader" -v demologin="$demologin" -v kind="$kind" >/dev/null <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'owner')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'owner') \gexec
-- The group role of the uploaders' logins (a login of its own in clusters loaded before).
SELECT format(CASE WHEN EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'uploader')
                   THEN 'ALTER ROLE %I NOLOGIN' ELSE 'CREATE ROLE %I NOLOGIN' END, :'uploader') \gexec
SELECT format('CREATE ROLE %I LOGIN', :'demologin')
 WHERE :'kind' = 'demo' AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'demologin') \gexec
SELECT format('GRANT %I TO %I', :'uploader', :'demologin')
 WHERE CASE WHEN :'kind' = 'demo' THEN NOT pg_has_role(:'demologin', :'uploader', 'MEMBER') ELSE false END \gexec
SQL
PGOPTIONS="--client-min-messages=warning" psql -q -X -v ON_ERROR_STOP=1 -d postgres \
  -c "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE)" \
  -c "CREATE DATABASE \"$name\" OWNER \"$owner\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'" >/dev/null

files=("$dir"/schema/*.sql)
[ -f "$dir/data/$kind.sql" ] && files+=("$dir/data/$kind.sql")
args=()
for f in "${files[@]}"; do args+=(-f "$f"); done
PGUSER=$owner PGOPTIONS='--client-min-messages=warning' \
  psql -q -X -v ON_ERROR_STOP=1 -v uploader_role="$uploader" -v demo_login="$demologin" -d "$name" "${args[@]}" >/dev/null
