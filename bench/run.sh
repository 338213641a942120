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

echo "== demo data: $days days at volume $volume"
start=$(date +%s.%N)
"$here/scripts/load-erp.sh" pcp063_bench "$days" "$volume" 2026-01-01 "$PGUSER" >/dev/null
end=$(date +%s.%N)
rows=$(psql -X -At -d pcp063_bench -c "select sum(n_live_tup) from pg_stat_user_tables")
size=$(psql -X -At -d pcp063_bench -c "select pg_size_pretty(pg_database_size(current_database()))")
awk -v r="$rows" -v s="$start" -v e="$end" -v z="$size" 'BEGIN {
  printf "generated %d rows in %.1f s (schema, data, indexes, analyze): %.0f rows/s; database %s\n", r, e - s, r / (e - s), z }'
