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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINVENTORY_BUILD_TESTS=ON -DINVENTORY_WARNINGS_AS_ERRORS="${INVENTORY_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build -j"$jobs"
# Every Debian package the build used must come from the install script.
if [ -f ../shared/tools/check-deps.sh ]; then bash ../shared/tools/check-deps.sh build; else bash .ci/check-deps.sh build; fi
export QT_QPA_PLATFORM=offscreen
echo "== tests on SQLite"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300
port=${INVENTORY_TEST_PG_PORT:-55439}
pg=$(bash scripts/pg-test-server.sh start "$port")
trap "bash scripts/pg-test-server.sh stop $port" EXIT
echo "== tests on PostgreSQL"
INVENTORY_TEST_PG="$pg" ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300
