#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own (build-asan) and runs the tests on SQLite. Any report fails the run.
# Each test program runs whole, in one process: an instrumented program takes seconds to start, so
# one process per test would take hours.
# Usage: bash scripts/test-sanitizers.sh [test programs, e.g. test_platform test_stockcard]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${JOBS:-$(nproc)}
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# Unoptimised with line tables only: the instrumented build takes about a third of the time it takes at
# -O1 with full debug information, and the reports still name file and line. The benchmark is no test.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINVENTORY_BUILD_TESTS=ON -DINVENTORY_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -no-pie" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$jobs"
export QT_QPA_PLATFORM=offscreen
# Leaks are left to another day: Qt and fontconfig keep caches to the end of the program.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset INVENTORY_TEST_PG
cd build-asan/tests
programs=("$@")
[ ${#programs[@]} -gt 0 ] || mapfile -t programs < <(find . -maxdepth 1 -name 'test_*' -type f -executable -printf '%f\n' | sort)
failed=()
for p in "${programs[@]}"; do
  echo "== $p"
  start=$SECONDS
  if ./"$p" --gtest_brief=1; then echo "== $p passed in $((SECONDS - start)) s"; else failed+=("$p"); fi
done
[ ${#failed[@]} -eq 0 ] || { echo "Failed: ${failed[*]}"; exit 1; }
