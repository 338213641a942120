#!/usr/bin/env bash
# Writing 200,000 rows through the stock work table (the session view over
# its scratch table) against writing them into a plain table of the same
# columns, alternately in one session; medians of five rounds.
#   bench/scratch-write.sh DBNAME      (PG* environment reaches the server)
set -euo pipefail
db=${1:?usage: scratch-write.sh DBNAME}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
rows="select date '2026-01-01' + (i % 300), i % 40, 'Categoria ' || (i % 40), 1000 + i % 7,
             'SIF ' || (i % 7), 'SIM', i * 1.5 from generate_series(1, 200000) i"
{
  echo "drop table if exists bench_plain;"
  echo "create table bench_plain (data timestamp(0), id_categoria_sif numeric, descricao varchar(100),
        codigo_inspecao numeric, descricao_sif varchar(200), comestivel varchar(3), peso numeric);"
  echo "select pcp063.sessao_atual();"
  echo "\\timing on"
  for round in 0 1 2 3 4 5; do  # round 0 warms up
    echo "\\echo round $round plain"
    echo "insert into bench_plain $rows;"
    echo "\\echo round $round view"
    echo "insert into tavro_ven.mapa_sif_pcp063_tmp $rows;"
    echo "\\timing off"
    echo "truncate bench_plain, pcp063.mapa_sif_pcp063_tmp_linhas;"
    echo "\\timing on"
  done
  echo "\\timing off"
  echo "drop table bench_plain;"
} | psql -X -q -d "$db" 2>/dev/null | awk '
  /^round/ { kind = ($2 > 0) ? $3 : ""; next }
  /^Time:/ && kind != "" { print kind, $2 }' >"$out"
median() { grep "^$1 " "$out" | cut -d" " -f2 | sort -n | sed -n 3p; }
plain=$(median plain); view=$(median view)
awk -v p="$plain" -v v="$view" 'BEGIN {
  printf "200,000 rows: plain table %.0f ms, stock work table %.0f ms (medians of 5): %.2fx\n", p, v, v / p }'
