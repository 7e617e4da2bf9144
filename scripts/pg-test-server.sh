#!/usr/bin/env bash
# Starts a throwaway PostgreSQL server for the tests on 127.0.0.1 and prints the
# INVENTORY_TEST_PG value to use. PostgreSQL refuses to run as root, so the server runs as the
# postgres user in a temporary folder. "stop" stops it again.
#   scripts/pg-test-server.sh start [PORT]   (default port 55432)
#   scripts/pg-test-server.sh stop [PORT]
set -euo pipefail
cmd=${1:-start}
port=${2:-55432}
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
dir=/tmp/inventory-pg-$port
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
  start)
    if [ -f "$dir/data/postmaster.pid" ] && as_pg "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      echo "host=127.0.0.1 port=$port user=postgres"
      exit 0
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_pg "$bindir/initdb" -D "$dir/data" -U postgres -A trust --no-sync >/dev/null
    as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null
    echo "host=127.0.0.1 port=$port user=postgres"
    ;;
  stop)
    [ -d "$dir/data" ] && as_pg "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop [PORT]" >&2; exit 2 ;;
esac
