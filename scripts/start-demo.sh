#!/usr/bin/env bash
# Sets up and starts the program on the embedded database with the demo hospital.
# The first run asks for the password of the demo administrator ADMIN.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Inventory inventory-admin
data=${INVENTORY_DEMO_DIR:-$HOME/.local/share/Inventory/demo}
mkdir -p "$data"
db="$data/inventory.db"
./build/src/inventory-admin configure --sqlite "$db"
if [ ! -s "$db" ] || ! ./build/src/inventory-admin check --sqlite "$db" >/dev/null 2>&1 || \
   [ ! -f "$data/.demo-loaded" ]; then
  rm -f "$data"/*.db "$data"/*.db-wal "$data"/*.db-shm
  ./build/src/inventory-admin demo --sqlite "$db"
  touch "$data/.demo-loaded"
fi
exec ./build/src/Inventory
