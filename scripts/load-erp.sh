#!/usr/bin/env bash
# (Re)creates a reference ERP database and fills it with demo data.
#   load-erp.sh [--replace] DBNAME [DAYS] [VOLUME] [START] [USERS]
# An existing database is replaced only when it is a demo database (it has
# the demo's schema tavro_demo, made by the database's owner), or with --replace: any other database of
# that name (a plant's ERP, say) is left as it is and the loader exits 1.
# DAYS of data (default 60) ending yesterday unless START (YYYY-MM-DD) is
# given; VOLUME scales the plant (default 1); USERS is a comma-separated list
# of login users who may see companies 1 and 2 (default: the connecting user).
# Then the module's own objects and the recommended indexes go in as on a
# plant's database, with `pcp063 --install-database --with-indexes`: the tool
# is PCP063_TOOL, else the build tree's, else the installed one. With
# PCP063_MODULE=none the database stays as an ERP's without the module.
# Uses the usual PG* environment to reach the server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: load-erp.sh [--replace] DBNAME [DAYS] [VOLUME] [START] [USERS]"
replace=0
if [ "${1:-}" = --replace ]; then replace=1; shift; fi
db=${1:?$usage}
# A plain name: it is also handed to psql and libpq, which would read a
# name with "=" in it as connection settings.
[[ $db =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || { echo "load-erp.sh: $db: a database name of letters, digits and _; $usage" >&2; exit 2; }
days=${2:-60}
volume=${3:-1}
start=${4:-$(date -d "-$days days" +%F)}
users=${5:-${PGUSER:-$(id -un)}}
module=${PCP063_MODULE:-install}
tool=${PCP063_TOOL:-}
if [ "$module" != none ] && [ -z "$tool" ]; then
  if [ -x "$here/build/tools/pcp063" ]; then tool=$here/build/tools/pcp063; else tool=$(command -v pcp063 || true); fi
  [ -n "$tool" ] || { echo "load-erp.sh: no pcp063 tool to install the module with (PCP063_TOOL)" >&2; exit 1; }
fi

exists=$(psql -X -q -At -v ON_ERROR_STOP=1 -d postgres -v db="$db" <<'SQL'
SELECT count(*) FROM pg_database WHERE datname = :'db';
SQL
)
if [ "$exists" = 1 ] && [ $replace = 0 ]; then
  # The demo's schema, made by the database's owner: a user who may only
  # create schemas in a plant's database cannot make it look like a demo.
  demo=$(psql -X -q -At -v ON_ERROR_STOP=1 -d "$db" -c "SELECT count(*) FROM pg_namespace n JOIN pg_database d
    ON d.datname = current_database() WHERE n.nspname = 'tavro_demo' AND n.nspowner = d.datdba")
  if [ "$demo" != 1 ]; then
    echo "load-erp.sh: $db exists and is not a demo database (no schema tavro_demo of its owner's); left as it is (--replace replaces it)" >&2
    exit 1
  fi
fi
# Text sorts as a Brazilian ERP database sorts it ("ÁGUA BOA" before "BAGÉ"):
# the ICU collation of Brazilian Portuguese, whatever the cluster's locale.
PGOPTIONS="-c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 -d postgres -v db="$db" <<'SQL'
DROP DATABASE IF EXISTS :"db" WITH (FORCE);
CREATE DATABASE :"db" TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'pt-BR' LOCALE 'C.UTF-8';
SQL
# The ERP's accounting procedures write tables that the module installs:
# their bodies are checked when they run, not when they are made.
PGOPTIONS="-c check_function_bodies=off" psql -X -q -v ON_ERROR_STOP=1 -d "$db" \
  -f "$here/erp/schema.sql" -f "$here/erp/functions.sql" -f "$here/erp/demo.sql"
psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v start="$start" -v days="$days" -v volume="$volume" -v users="$users" <<'SQL'
CALL tavro_demo.gera(CAST(:'start' AS date), CAST(:'days' AS integer), CAST(:'volume' AS integer),
                     string_to_array(:'users', ','));
SQL
psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$here/erp/roles.sql"
if [ "$module" != none ]; then
  out=$("$tool" --db "dbname=$db" --install-database --with-indexes 2>&1) || {
    echo "$out" >&2; echo "load-erp.sh: pcp063 --install-database failed on $db" >&2; exit 1; }
fi
psql -X -q -v ON_ERROR_STOP=1 -d "$db" -c "ANALYZE"
