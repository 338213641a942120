#!/usr/bin/env bash
# Set-up, build and runs of PCP063 on Debian 12 (as root, or a user with sudo).
#   ./make.sh demo    install what is missing, build, start the private
#                     PostgreSQL, load the demo ERP database, render every
#                     map to PDF (build/demo-maps) and run the host
#   ./make.sh test    the same set-up, then every test through ctest
#   ./make.sh sanitize  the tests again in a build with the address and
#                     undefined-behaviour sanitizers (build-sanitize/)
#   ./make.sh release build as a packager would (Release, Debian's build
#                     flags, warnings shown but not fatal) into build-release/
#   ./make.sh bench   the same set-up, then the benchmarks under bench/
#   ./make.sh monkey [SECONDS] [SEED]  the monkey on the map form in the
#                     sanitizer build (ten minutes and a new seed by default)
#   ./make.sh start   start the private PostgreSQL (the demo's databases
#                     stay as the last run left them)
#   ./make.sh stop    stop the private PostgreSQL
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
build=${PCP063_BUILD:-$top/build}

packages=(cmake g++ make pkg-config qt6-base-dev libxlsxwriter-dev libminizip-dev libpq-dev postgresql
          libgtest-dev libgmock-dev xvfb xauth poppler-utils fonts-liberation2 qt6-translations-l10n imagemagick
          libxkbcommon-dev python3 lintian man-db dpkg-dev)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

compile() {
  echo "== building in $build"
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCP063_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "$build" -j"$(nproc)"
}

# The cluster lives in the build tree when the postgres user can reach it
# there (and the socket path is short enough), else in /tmp with a link.
cluster_dir() {
  local want=$build/${1:-pg}
  if [ -L "$want" ]; then readlink -f "$want"; return; fi
  local reachable=1
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- test -x "$build" 2>/dev/null || reachable=0; fi
  if [ $reachable = 1 ] && [ ${#want} -le 90 ]; then echo "$want"; return; fi
  local alt
  alt=$(mktemp -d /tmp/pcp063-pg.XXXXXX)
  ln -sfn "$alt" "$want"
  echo "$alt"
}

# Whether the private cluster runs now: a run that found it running (the
# demo's, for psql) leaves it running.
cluster_running() {
  [ -e "$build/pg" ] && "$top/scripts/pg-cluster.sh" status "$(readlink -f "$build/pg")"
}

start_db() {
  local dir
  if cluster_running; then db_was_running=1; else db_was_running=0; fi
  dir=$(cluster_dir)
  "$top/scripts/pg-cluster.sh" start "$dir" >/dev/null
  export PGHOST=$dir PGUSER=postgres
  unset PGPORT PGPASSWORD PGSERVICE PGDATABASE
  # The loader installs the module's objects with this build's tool.
  export PCP063_TOOL=$build/tools/pcp063
  echo "== private PostgreSQL on socket folder $dir"
}

stop_db() {
  local dir=$build/pg
  [ -e "$dir" ] && "$top/scripts/pg-cluster.sh" stop "$(readlink -f "$dir")" || true
}

# At the end of a run: the cluster as the run found it.
restore_db() {
  [ "${db_was_running:-0}" = 1 ] || stop_db
}

# The tests' streaming replica of the private cluster (a hot standby, as a
# busy plant's reports run on), made afresh from the databases just loaded,
# on a port of its own beside the primary's; the tests find it by
# PCP063_REPLICA_HOST and PCP063_REPLICA_PORT. The run stops it again.
replica_port=5433
start_replica() {
  local dir
  dir=$(cluster_dir pg-replica)
  echo "== streaming replica of the private PostgreSQL on socket folder $dir, port $replica_port"
  "$top/scripts/pg-cluster.sh" replica "$dir" "$PGHOST" "$replica_port" >/dev/null
  export PCP063_REPLICA_HOST=$dir PCP063_REPLICA_PORT=$replica_port
}

stop_replica() {
  [ -e "$build/pg-replica" ] && "$top/scripts/pg-cluster.sh" stop "$(readlink -f "$build/pg-replica")" || true
}

# Before the build too: the build lists each test executable's tests by
# running it, and Qt warns without a runtime folder.
headless_env() {
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/pcp063-xdg.XXXXXX)}
  chmod 700 "$XDG_RUNTIME_DIR"
}

case "${1:-}" in
demo)
  install_packages; headless_env; compile; start_db
  echo "== loading the demo ERP database pcp063_demo (60 days, 3 companies)"
  "$top/scripts/load-erp.sh" pcp063_demo 60 1 "" postgres
  from=$(date -d '60 days ago' +%F); to=$(date -d yesterday +%F)
  for company in 1 2; do
    echo "== every map of company $company, $from to $to, as PDF in $build/demo-maps/empresa-$company" \
      "and as one workbook, $build/demo-maps/empresa-$company.xlsx"
    PGDATABASE=pcp063_demo "$build/tools/pcp063" --map all --company "$company" --from "$from" --to "$to" \
      --pdf "$build/demo-maps/empresa-$company" --xlsx "$build/demo-maps/empresa-$company.xlsx"
    echo "== the coverage accounts of those maps, in $build/demo-maps/cobertura-$company.pdf"
    # Exit code 6: the demo plant keeps misfiled registers on purpose.
    PGDATABASE=pcp063_demo "$build/tools/pcp063" --map all --company "$company" --from "$from" --to "$to" \
      --coverage --pdf "$build/demo-maps/cobertura-$company.pdf" || [ $? -eq 6 ]
  done
  # The month's review of the latest calendar month wholly in the demo's
  # days, company 1: exit 10, the demo plant's deliberate days are findings.
  month_end=$(date -d "$(date -d yesterday +%Y-%m-01) +1 month -1 day" +%F)
  [ "$month_end" = "$to" ] || month_end=$(date -d "$(date -d yesterday +%Y-%m-01) -1 day" +%F)
  month_start=$(date -d "$month_end" +%Y-%m-01)
  if [[ ! "$month_start" < "$from" ]]; then
    echo "== company 1's maps of $month_start to $month_end recorded as sent (PDFs in $build/demo-maps/enviado-1)"
    PGDATABASE=pcp063_demo "$build/tools/pcp063" --map all --company 1 --from "$month_start" --to "$month_end" \
      --record-sent --note "demo: enviado ao SIGSIF" --pdf "$build/demo-maps/enviado-1" -q
    echo "== a late correction: the month's first carcass weighed again, 12.5 kg heavier"
    psql -X -q -v ON_ERROR_STOP=1 -d pcp063_demo -c "UPDATE tavro_pec.carcaca_pesagem SET peso1 = peso1 + 12.5
      WHERE id_carcaca_pesagem = (SELECT min(c.id_carcaca_pesagem) FROM tavro_pec.carcaca_pesagem c
        JOIN tavro_pec.lote_abate l USING (id_lote_abate) JOIN tavro_pec.ordem_compra_gado o USING (id_ordem_compra_gado)
       WHERE o.codigo_empresa = 1 AND l.data_abate >= '$month_start' AND l.data_abate < DATE '$month_end' + 1)"
    echo "== what changed since the maps were sent, in $build/demo-maps/comparacao-1.pdf (exit 11: a map changed)"
    PGDATABASE=pcp063_demo "$build/tools/pcp063" --compare-sent --company 1 --from "$month_start" --to "$month_end" \
      --pdf "$build/demo-maps/comparacao-1.pdf" -q || [ $? -eq 11 ]
    echo "== the month's review of company 1, $month_start to $month_end, in $build/demo-maps/revisao-1.pdf"
    PGDATABASE=pcp063_demo "$build/tools/pcp063" --map all --company 1 --from "$month_start" --to "$month_end" \
      --review --pdf "$build/demo-maps/revisao-1.pdf" || [ $? -eq 10 ]
  fi
  form=modal
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then form=modeless; export QT_QPA_PLATFORM=offscreen; fi
  PGDATABASE=pcp063_demo "$build/tools/pcp063-host" --form "$form"
  ;;
test)
  install_packages; headless_env; compile; start_db
  trap 'stop_replica; restore_db' EXIT
  echo "== loading the test ERP databases pcp063_test (a month), pcp063_year (a year)" \
    "and pcp063_bare (a month, without the module's objects)"
  "$top/scripts/load-erp.sh" pcp063_test 30 1 2026-11-01 postgres
  "$top/scripts/load-erp.sh" pcp063_year 365 1 2026-01-01 postgres
  PCP063_MODULE=none "$top/scripts/load-erp.sh" pcp063_bare 30 1 2026-11-01 postgres
  start_replica
  export PGDATABASE=pcp063_test QT_QPA_PLATFORM=offscreen
  ctest --test-dir "$build" --output-on-failure -j2
  ;;
sanitize)
  install_packages
  build=$top/build-sanitize
  echo "== building with sanitizers in $build"
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPCP063_SANITIZE=ON -DPCP063_WARNINGS_AS_ERRORS=ON >/dev/null
  headless_env
  cmake --build "$build" -j"$(nproc)"
  start_db
  trap stop_db EXIT
  # Leaks are checked with valgrind on the host program (docs); here every
  # memory error or undefined behaviour fails the test that caused it (the
  # loader's install with this build's tool among them).
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  "$top/scripts/load-erp.sh" pcp063_test 30 1 2026-11-01 postgres
  "$top/scripts/load-erp.sh" pcp063_year 365 1 2026-01-01 postgres
  PCP063_MODULE=none "$top/scripts/load-erp.sh" pcp063_bare 30 1 2026-11-01 postgres
  export PGDATABASE=pcp063_test QT_QPA_PLATFORM=offscreen
  ctest --test-dir "$build" --output-on-failure -j2
  ;;
monkey)
  install_packages
  build=$top/build-sanitize
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPCP063_SANITIZE=ON -DPCP063_WARNINGS_AS_ERRORS=ON >/dev/null
  headless_env
  cmake --build "$build" -j"$(nproc)" --target pcp063 pcp063-monkey pcp063-cli
  start_db
  trap stop_db EXIT
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  "$top/scripts/load-erp.sh" pcp063_test 30 1 2026-11-01 postgres
  export PGDATABASE=pcp063_test QT_QPA_PLATFORM=offscreen
  seconds=${2:-600}; seed=${3:-$(date +%s)}
  "$build/tests/pcp063-monkey" --seed "$seed" --seconds "$seconds" --library "$build/libpcp063.so" \
    --log "$build/monkey-$seed.log"
  ;;
release)
  install_packages
  echo "== building as a packager would in $top/build-release"
  CFLAGS="$(dpkg-buildflags --get CFLAGS)" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$top/build-release" -j"$(nproc)"
  ;;
bench)
  install_packages; headless_env; compile; start_db
  trap restore_db EXIT
  export QT_QPA_PLATFORM=offscreen
  "$top/bench/run.sh" "$build"
  ;;
start)
  install_packages; start_db
  ;;
stop)
  if cluster_running; then
    stop_replica
    stop_db
    echo "== stopped the private PostgreSQL in $(readlink -f "$build/pg")"
  else
    echo "== no private PostgreSQL runs in $build/pg: nothing to stop"
  fi
  ;;
*)
  sed -n '2,12p' "$0"; exit 2 ;;
esac
