#!/usr/bin/env bash
# Loads the venue database: load.sh DBNAME [demo|history|large]
# The cluster is named by PGHOST, PGPORT and PGUSER. The database is dropped and
# created again, then the schema files are loaded in name order, then the data set.
set -euo pipefail
dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
name=${1:?usage: load.sh DBNAME [demo|history|large]}
kind=${2:-demo}

psql -q -X -v ON_ERROR_STOP=1 -d postgres \
  -c "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE)" \
  -c "CREATE DATABASE \"$name\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'" >/dev/null

files=("$dir"/schema/*.sql)
[ -f "$dir/data/$kind.sql" ] && files+=("$dir/data/$kind.sql")
args=()
for f in "${files[@]}"; do args+=(-f "$f"); done
PGOPTIONS='--client-min-messages=warning' psql -q -X -v ON_ERROR_STOP=1 -d "$name" "${args[@]}" >/dev/null
