#!/usr/bin/env bash
# Private PostgreSQL cluster for the demo and the tests.
# It listens on a unix socket inside its own folder only (no TCP port) and
# never touches any other cluster on the machine.
#   pg-cluster.sh start DIR   initialise (first time) and start; prints the socket folder
#   pg-cluster.sh stop DIR    stop and keep the data
#   pg-cluster.sh status DIR  exit 0 when it is running
#   pg-cluster.sh destroy DIR stop and remove the folder
#   pg-cluster.sh replica DIR PRIMARY PORT  a streaming replica (hot standby)
#                             of the cluster of folder PRIMARY, made afresh
#                             with pg_basebackup -R, on port PORT of its own
#                             socket folder DIR; started; stopped by stop DIR
set -euo pipefail

action=${1:?usage: pg-cluster.sh start|stop|status|destroy|replica DIR [PRIMARY PORT]}
dir=${2:?usage: pg-cluster.sh start|stop|status|destroy|replica DIR [PRIMARY PORT]}
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$pgbin" ] || { echo "PostgreSQL server binaries not found (package postgresql)" >&2; exit 1; }

# initdb and postgres refuse to run as root: run them as the postgres system user.
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

settings="-c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_wal_size=4GB -c shared_buffers=512MB -c work_mem=64MB -c maintenance_work_mem=512MB"

# The socket folder made (the postgres user's when run as root), absolute.
socket_folder() {
  mkdir -p "$1"
  local made
  made=$(cd "$1" && pwd)
  if [ ${#made} -gt 90 ]; then echo "socket folder path too long: $made" >&2; exit 1; fi
  if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$made"; fi
  chmod 700 "$made"
  echo "$made"
}

case "$action" in
start)
  dir=$(socket_folder "$dir")
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_owner "$pgbin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  fi
  if ! as_owner "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "$settings -c unix_socket_directories='$dir'" start >/dev/null
  fi
  echo "$dir"
  ;;
replica)
  primary=${3:?usage: pg-cluster.sh replica DIR PRIMARY PORT}
  port=${4:?usage: pg-cluster.sh replica DIR PRIMARY PORT}
  primary=$(cd "$primary" && pwd)
  if [ -f "$dir/data/PG_VERSION" ]; then
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir/data"
  dir=$(socket_folder "$dir")
  # The primary's local connections are trusted, replication among them
  # (initdb -A trust); -R writes the standby's settings and signal file.
  as_owner "$pgbin/pg_basebackup" -h "$primary" -U postgres -D "$dir/data" -R -X stream -c fast
  as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 120 \
    -o "$settings -c unix_socket_directories='$dir' -c port=$port -c hot_standby=on" start >/dev/null
  echo "$dir"
  ;;
status)
  [ -f "$dir/data/PG_VERSION" ] && as_owner "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
  ;;
stop|destroy)
  if [ -f "$dir/data/PG_VERSION" ]; then
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  if [ "$action" = destroy ]; then rm -rf "$dir"; fi
  ;;
*) echo "unknown action: $action" >&2; exit 2 ;;
esac
