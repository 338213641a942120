#!/usr/bin/env bash
# Benchmarks; the private PostgreSQL is running (PG* environment set).
#   bench/run.sh BUILD_DIR [DAYS] [VOLUME]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: bench/run.sh BUILD_DIR [DAYS] [VOLUME]}
days=${2:-365}
volume=${3:-20}

echo "== module life cycle"
"$here/scripts/load-erp.sh" pcp063_bench_small 5 1 2026-01-01 "$PGUSER" >/dev/null
PGDATABASE=pcp063_bench_small "$build/bench/bench_lifecycle" 200

echo "== scratch tables: writing through the stock work table against a plain table"
"$here/bench/scratch-write.sh" pcp063_bench_small

echo "== records of maps sent: listing and comparing 200,000 records of one company, and a company beside it"
"$here/bench/sent-records.sh" "$build" pcp063_bench_small 200000

echo "== a click on Cancelar of the form's work window to the work's end, a statement running"
PGDATABASE=pcp063_bench_small "$build/bench/bench_cancel" 20

echo "== report engine: 1,000 pages to PDF, against drawing the same texts straight"
export PGDATABASE=pcp063_bench_small
out=$(mktemp -d)
for i in 1 2 3; do
  "$build/bench/bench_report" pdf 1000 "$out/engine.pdf"
  "$build/bench/bench_report" baseline 1000 "$out/baseline.pdf"
done
echo "== report engine: peak memory, preview and print, 1,000 against 10,000 pages"
for n in 1000 10000; do
  "$build/bench/bench_report" preview "$n"
  "$build/bench/bench_report" print "$n" "$out/print.pdf"
done
"$build/bench/bench_report" baseline 10000 "$out/baseline.pdf"
rm -rf "$out"
out=$(mktemp -d)

echo "== spreadsheet export of a query: the module against libxlsxwriter straight, 200,000 and 20,000 rows"
for i in 1 2 3; do
  "$build/bench/bench_export" module 200000 "$out/module.xlsx"
  "$build/bench/bench_export" direct 200000 "$out/direct.xlsx"
done
"$build/bench/bench_export" module 20000 "$out/module.xlsx"
"$build/bench/bench_export" direct 20000 "$out/direct.xlsx"
rm -rf "$out"

echo "== demo data: $days days at volume $volume"
start=$(date +%s.%N)
"$here/scripts/load-erp.sh" pcp063_bench "$days" "$volume" 2026-01-01 "$PGUSER" >/dev/null
end=$(date +%s.%N)
rows=$(psql -X -At -d pcp063_bench -c "select sum(n_live_tup) from pg_stat_user_tables")
size=$(psql -X -At -d pcp063_bench -c "select pg_size_pretty(pg_database_size(current_database()))")
awk -v r="$rows" -v s="$start" -v e="$end" -v z="$size" 'BEGIN {
  printf "generated %d rows in %.1f s (schema, data, indexes, analyze): %.0f rows/s; database %s\n", r, e - s, r / (e - s), z }'


echo "== maps against a bare scan of the same rows (its best plan and its default one), company 1: a year and a month"
echo "   (plans and statements in $build/bench-plans; bench/plans keeps the ones of the last change to the statements)"
PGDATABASE=pcp063_bench "$build/bench/bench_maps" 1 5 "$build/bench-plans" 2026-01-01:2026-12-31 2026-06-01:2026-06-30
echo "== the same in a session that cannot write, as on a replica (value lists and the stock map's rows bound)"
PGOPTIONS="-c default_transaction_read_only=on" PGDATABASE=pcp063_bench "$build/bench/bench_maps" 1 5 \
  "$build/bench-plans/somente-leitura" 2026-01-01:2026-12-31 2026-06-01:2026-06-30

echo "== coverage accounts against the maps themselves, company 1: a month (both production sources), then a year"
PGDATABASE=pcp063_bench "$build/bench/bench_coverage" 1 2026-06-01 2026-06-30 5
PGDATABASE=pcp063_bench "$build/bench/bench_coverage" 1 2026-06-01 2026-06-30 5 manual
PGDATABASE=pcp063_bench "$build/bench/bench_coverage" 1 2026-01-01 2026-12-31 3

echo "== the day check (ten days listed, then every day) and the month's review of every map against the maps themselves, company 1, a month"
PGDATABASE=pcp063_bench "$build/bench/bench_audit" 1 2026-06-01 2026-06-30 3
PGOPTIONS="-c default_transaction_read_only=on" PGDATABASE=pcp063_bench "$build/bench/bench_audit" 1 2026-06-01 2026-06-30 3

echo "== a month as a user runs it, company 1: each map from the form (click to first page), every map from the tool"
PGDATABASE=pcp063_bench "$build/bench/bench_form" 2026-06-01 2026-06-30 3 2>/dev/null
out=$(mktemp -d)
for i in 1 2 3; do
  start=$(date +%s.%N)
  PGDATABASE=pcp063_bench "$build/tools/pcp063" --quiet --map all --company 1 --from 2026-06-01 --to 2026-06-30 \
    --pdf "$out/pdf"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "tool, every map of June to PDF: %.2f s\n", e - s }'
done
rm -rf "$out"

echo "== the stock map's scratch-table write for the largest month against a bare COPY of the same rows"
PGDATABASE=pcp063_bench "$build/bench/bench_stock" 1 2026 9

echo "== the command-line tool: every map of company 1 for a year, to PDF, xlsx and CSV"
out=$(mktemp -d)
for i in 1 2; do
  start=$(date +%s.%N)
  PGDATABASE=pcp063_bench "$build/tools/pcp063" --quiet --map all --company 1 --from 2026-01-01 --to 2026-12-31 \
    --pdf "$out/pdf" --xlsx "$out/maps.xlsx" --csv "$out/csv"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "whole run: %.2f s\n", e - s }'
done
du -sh "$out"/pdf "$out"/maps.xlsx "$out"/csv | tr '\n' ' '; echo
rm -rf "$out"

echo "== the global search dialog over 1,000,000 rows: first rows on screen, read in batches against whole"
for i in 1 2 3; do
  PGDATABASE=pcp063_bench_small "$build/bench/bench_search" batched 2>/dev/null
  PGDATABASE=pcp063_bench_small "$build/bench/bench_search" whole 2>/dev/null
done
