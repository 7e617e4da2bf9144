#!/usr/bin/env bash
# Sets up and runs every test: installs the dependencies, builds, runs the tests on SQLite, then
# starts a throwaway PostgreSQL server and runs the database tests on it too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
jobs=$(nproc)
# Paths relative to the checkout in the compiler cache, so a fresh clone elsewhere reuses it.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
# The tests need neither debug information nor full optimisation, and without them a clean build
# takes half the time; the benchmark program is built apart (README, Benchmark).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DINVENTORY_BUILD_TESTS=ON -DINVENTORY_BUILD_BENCH=OFF \
    -DINVENTORY_WARNINGS_AS_ERRORS="${INVENTORY_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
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
