#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and `make run-server`:
#
#   scripts/pg-cluster.sh start DIR   # initdb in DIR, start it, make the empty
#                                     # database korva, print its connection
#   scripts/pg-cluster.sh stop DIR    # stop it and remove DIR
#
# It listens on a Unix socket in DIR only (no network port) and trusts every
# local user name, so tests can log in as any role they create. PostgreSQL
# refuses to run as root: as root the server runs as the `postgres` system
# user that the Debian package creates.
set -euo pipefail

action=${1:-}
dir=${2:-}
if [[ -z "$action" || -z "$dir" ]]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
bin=${KORVA_PG_BIN:-/usr/lib/postgresql/15/bin}
superuser=postgres

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop() {
  [[ -d "$dir" ]] || return 0
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
start)
  # A cluster a failed run left behind is not reused.
  stop
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [[ $(id -u) -eq 0 ]] && chown postgres: "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U "$superuser" -A trust -E UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  # Durability is of no use in a cluster that is removed after the run.
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 60
EOF
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null || {
    cat "$dir/server.log" >&2
    exit 1
  }
  "$bin/createdb" -h "$dir" -U "$superuser" korva
  echo "host=$dir user=$superuser dbname=korva"
  ;;
stop)
  stop
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
