#!/usr/bin/env bash
# The records of maps sent at a plant's scale and beyond: N records of
# company 1 (and a few of company 2) made as the records' function makes
# them, chained, then the listing and the comparison of each company timed,
# with their peak memory.
#   bench/sent-records.sh BUILD_DIR DBNAME [N]   (PG* environment reaches the
#   server; DBNAME holds the module's objects and is copied, not changed)
set -euo pipefail
build=${1:?usage: sent-records.sh BUILD_DIR DBNAME [N]}
template=${2:?usage: sent-records.sh BUILD_DIR DBNAME [N]}
n=${3:-200000}
db=pcp063_bench_sent
psql -X -q -d postgres -c "drop database if exists $db" -c "create database $db template $template"
trap 'psql -X -q -d postgres -c "drop database if exists $db"' EXIT
start=$(date +%s.%N)
psql -X -q -d "$db" -v n="$n" <<'SQL'
\o /dev/null
CREATE FUNCTION pg_temp.enche(p_empresa numeric, p_quantos integer) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    e pcp063.envio;
    i integer;
BEGIN
    SELECT c.ultimo, NULLIF(c.elo, '') INTO e.numero, e.resumo_anterior
      FROM pcp063.envio_cadeia c WHERE c.codigo_empresa = p_empresa;
    e.numero := COALESCE(e.numero, 0);
    FOR i IN 1..p_quantos LOOP
        e.numero := e.numero + 1;
        e.codigo_empresa := p_empresa;
        e.data_inicial := DATE '2026-11-01';
        e.data_final := DATE '2026-11-30';
        e.mapa := 'abate';
        e.titulo := 'Mapa de Abate';
        e.filtros := '{"razaoSocial": "Frigorífico"}';
        e.colunas := '[{"nome": "n", "titulo": "N", "tipo": "texto"}]';
        e.linhas := '[]';
        e.quantidade_linhas := 0;
        e.resumo_linhas := pcp063.resumo_das_linhas('[]');
        e.resumo_canonico := pcp063.resumo_canonico('[]');
        e.prazo := DATE '2026-12-14';
        e.login := 'ana';
        e.usuario_erp := 'ana';
        e.versao_modulo := '0';
        e.observacao := 'enviado ao SIGSIF, registro ' || i;
        e.registrado_em := clock_timestamp();
        e.selado_em := clock_timestamp();
        e.selavel := true;
        e.resumo_registro := pcp063.elo_do_envio(VARIADIC pcp063.campos_do_envio(e));
        INSERT INTO pcp063.envio (codigo_empresa, data_inicial, data_final, mapa, titulo, filtros, colunas, linhas,
                                  quantidade_linhas, resumo_linhas, resumo_canonico, prazo, login, usuario_erp,
                                  versao_modulo, observacao, registrado_em, selado_em, selavel, numero,
                                  resumo_anterior, resumo_registro)
        VALUES (e.codigo_empresa, e.data_inicial, e.data_final, e.mapa, e.titulo, e.filtros, e.colunas, e.linhas,
                e.quantidade_linhas, e.resumo_linhas, e.resumo_canonico, e.prazo, e.login, e.usuario_erp,
                e.versao_modulo, e.observacao, e.registrado_em, e.selado_em, e.selavel, e.numero,
                e.resumo_anterior, e.resumo_registro);
        e.resumo_anterior := e.resumo_registro;
    END LOOP;
    INSERT INTO pcp063.envio_cadeia (codigo_empresa, ultimo, elo) VALUES (p_empresa, e.numero, e.resumo_registro)
    ON CONFLICT (codigo_empresa) DO UPDATE SET ultimo = excluded.ultimo, elo = excluded.elo;
END $$;
SELECT pg_temp.enche(1, :n);
SELECT pg_temp.enche(2, 96);
ANALYZE pcp063.envio;
SQL
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$n" 'BEGIN { printf "made %d records of company 1 and 96 of company 2 in %.1f s\n", n, e - s }'
psql -X -At -d "$db" -c "select 'table: ' || pg_size_pretty(pg_total_relation_size('pcp063.envio'))"
stats=$(mktemp)
trap 'rm -f "$stats"; psql -X -q -d postgres -c "drop database if exists $db"' EXIT
# The tool's exit code is its verdict (11: a map changed), not the bench's.
run() {
  local what=$1; shift
  /usr/bin/time -o "$stats" -f "%e %M" env PGDATABASE=$db "$build/tools/pcp063" "$@" >/dev/null 2>&1 || true
  tail -1 "$stats" | awk -v w="$what" '{ printf "%-52s %6.2f s  %7.1f MB peak\n", w, $1, $2 / 1024 }' 
}
for round in 1 2 3; do
  run "--list-sent, company 1 ($n records)" --list-sent --company 1
  run "--list-sent, company 2 (96 records)" --list-sent --company 2
  run "--compare-sent, company 1, a month" --compare-sent -q --company 1 --from 2026-11-01 --to 2026-11-30
  run "--compare-sent, company 2, a month" --compare-sent -q --company 2 --from 2026-11-01 --to 2026-11-30
done
