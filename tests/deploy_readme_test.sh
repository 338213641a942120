#!/usr/bin/env bash
# The README's deployment commands, run as written against a second
# PostgreSQL server that stands in for a plant's ERP server: reached through
# a service file, passwords in .pgpass, the ERP loaded by its owner
# (erp_admin, no superuser), the maps run by an ordinary user (ana).
#   deploy_readme_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d /tmp/pcp063-plant.XXXXXX)
chmod 755 "$work"
server=$work/pg
cleanup() {
  "$src/scripts/pg-cluster.sh" destroy "$server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/scripts/pg-cluster.sh" start "$server" >/dev/null
# Passwords for everyone but the server's own superuser.
printf 'local all postgres trust\nlocal all all scram-sha-256\n' >"$server/data/pg_hba.conf"
PGHOST=$server PGUSER=postgres psql -X -q -d postgres -v ON_ERROR_STOP=1 \
  -c "SELECT pg_reload_conf()" \
  -c "CREATE ROLE tavro_user NOLOGIN" \
  -c "CREATE ROLE erp_admin LOGIN CREATEDB CREATEROLE PASSWORD 'admin-secret'" \
  -c "CREATE ROLE ana LOGIN PASSWORD 'ana-secret' IN ROLE tavro_user" >/dev/null

# The plant's files, in a home of their own.
home=$work/home
mkdir -p "$home"
printf '[erp]\nhost=%s\nport=5432\ndbname=erp\n' "$server" >"$home/.pg_service.conf"
printf '*:*:*:erp_admin:admin-secret\n*:*:erp:ana:ana-secret\n' >"$home/.pgpass"
chmod 600 "$home/.pgpass"
plant() { env -u PGHOST -u PGPORT -u PGUSER -u PGDATABASE -u PGPASSWORD -u PGSERVICE -u PGSERVICEFILE -u PGPASSFILE \
  HOME="$home" PATH="$build/tools:$PATH" "$@"; }

# The ERP's database as its owner made it, without the module.
plant env PGHOST="$server" PGUSER=erp_admin PCP063_MODULE=none \
  "$src/scripts/load-erp.sh" erp 30 1 2026-11-01 ana >/dev/null

# The README's block, line by line as a user types it.
awk '/^## Deploying on your ERP database/{s=1} s&&/^```sh/{b=1;next} b&&/^```/{exit} b' "$src/README.md" >"$work/commands.sh"
[ "$(grep -c pcp063 "$work/commands.sh")" -ge 3 ] || fail "no deployment commands in the README"
(cd "$work" && plant bash "$work/commands.sh") >"$work/out.txt" 2>&1 || true
cat "$work/out.txt"

grep -q "não instalado: rode pcp063 --install-database" "$work/out.txt" || fail "the first check did not report the module missing"
grep -q "aplicado 0001" "$work/out.txt" || fail "the install did not apply the scripts"
grep -q "criado o índice" "$work/out.txt" || fail "the install built no index"
grep -q "cada mapa pode rodar (direitos conferidos para tavro_user)" "$work/out.txt" || fail "the check as ana did not pass"
pdfs=$(ls "$work/maps"/*.pdf 2>/dev/null | wc -l)
[ "$pdfs" -ge 8 ] || fail "ana's maps: $pdfs PDF files"

# Ana changes nothing but her own scratch rows.
as_ana() { plant env PGSERVICE=erp PGUSER=ana psql -X -q -v ON_ERROR_STOP=1 -c "$1" 2>&1; }
for statement in "UPDATE tavro_pec.lote_abate SET sequencia = 0" "DELETE FROM pcp063.clausula_in_linhas" \
                 "DROP VIEW tavro.clausula_in" "SELECT nextval('pcp063.sessao_numero')" \
                 "SELECT * FROM pcp063.sessao_emitida" "SET ROLE pcp063_sessao"; do
  out=$(as_ana "$statement") && fail "ana could run: $statement"
  echo "$out" | grep -q "permission denied\|must be owner" || fail "ana's $statement: $out"
done
as_ana "INSERT INTO tavro.clausula_in (chave, numero) VALUES (1, 1)" >/dev/null || fail "ana cannot write her value list"

# The administrator takes it all out again: nothing of the module is left,
# and everything of the ERP is.
as_admin() { plant env PGSERVICE=erp PGUSER=erp_admin psql -X -q -At -v ON_ERROR_STOP=1 -c "$1"; }
erp_before=$(as_admin "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                       WHERE n.nspname LIKE 'tavro%' AND c.relkind = 'r'")
plant env PGSERVICE=erp PGUSER=erp_admin pcp063 --uninstall-database >"$work/uninstall.txt" 2>&1 || { cat "$work/uninstall.txt"; fail "uninstall"; }
cat "$work/uninstall.txt"
left=$(as_admin "SELECT (SELECT count(*) FROM pg_namespace WHERE nspname = 'pcp063')
                     + (SELECT count(*) FROM pg_class WHERE relname LIKE 'pcp063\_%'
                           OR oid IN (to_regclass('tavro.clausula_in'), to_regclass('tavro.tavro_session'),
                                      to_regclass('tavro_ven.mapa_sif_pcp063_tmp')))
                     + (SELECT count(*) FROM pg_roles WHERE rolname = 'pcp063_sessao')")
[ "$left" = 0 ] || fail "the uninstall left $left of the module's objects"
erp_after=$(as_admin "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                      WHERE n.nspname LIKE 'tavro%' AND c.relkind = 'r'")
[ "$erp_after" = "$erp_before" ] || fail "the ERP's relations: $erp_before before the uninstall, $erp_after after"
status=0
plant env PGSERVICE=erp PGUSER=erp_admin pcp063 --check-database >"$work/check.txt" 2>&1 || status=$?
[ "$status" = 7 ] && grep -q "não instalado: rode pcp063 --install-database" "$work/check.txt" ||
  { cat "$work/check.txt"; fail "the check after uninstall exited $status without saying the module is not installed"; }
echo "deployment commands of the README: ok"
