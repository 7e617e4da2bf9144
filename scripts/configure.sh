#!/usr/bin/env bash
# Configures the one build folder, `build`, that the test command and the demo share, so that either
# reuses what the other built. The tests need neither debug information nor full optimisation, and
# without them a clean build takes half the time; the sources are compiled in batches (a unity
# build: each batch reads the common headers once), which halves it again. The benchmark program is
# built apart (README, Benchmark). Extra arguments are handed to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DINVENTORY_BUILD_TESTS=ON -DINVENTORY_BUILD_BENCH=OFF -DINVENTORY_UNITY_BUILD=ON "$@" >/dev/null
