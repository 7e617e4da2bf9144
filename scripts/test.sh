#!/usr/bin/env bash
# Sets up and runs every test: installs the dependencies, builds, and runs the tests on SQLite and,
# side by side, on a throwaway PostgreSQL server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
jobs=$(nproc)
# Paths relative to the checkout in the compiler cache, so a fresh clone elsewhere reuses it.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
bash scripts/configure.sh -DINVENTORY_WARNINGS_AS_ERRORS="${INVENTORY_WARNINGS_AS_ERRORS:-OFF}"
cmake --build build -j"$jobs"
# Every Debian package the build used must come from the install script.
if [ -f ../shared/tools/check-deps.sh ]; then bash ../shared/tools/check-deps.sh build; else bash .ci/check-deps.sh build; fi
export QT_QPA_PLATFORM=offscreen
port=${INVENTORY_TEST_PG_PORT:-55439}
pg=$(bash scripts/pg-test-server.sh start "$port")
trap "bash scripts/pg-test-server.sh stop $port" EXIT
# The two engines' suites run side by side: the PostgreSQL tests wait on their server much of the
# time. The PostgreSQL run's output is shown when both are done.
pglog=build/test-postgresql.log
# Each test program's list of tests is read once here, so that the two runs do not both write it.
ctest --test-dir build -N >/dev/null
INVENTORY_TEST_PG="$pg" ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600 >"$pglog" 2>&1 &
pgrun=$!
echo "== tests on SQLite"
sqlite_rc=0
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600 || sqlite_rc=$?
pg_rc=0
wait "$pgrun" || pg_rc=$?
echo "== tests on PostgreSQL"
cat "$pglog"
[ "$sqlite_rc" -eq 0 ] && [ "$pg_rc" -eq 0 ]
