#!/usr/bin/env bash
# Sets up and starts the program on the embedded database with the demo hospital.
# The first run asks for the password of the demo administrator ADMIN.
# A database that is there already is never removed: when it cannot be used, this says why and stops.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Inventory inventory-admin
data=${INVENTORY_DEMO_DIR:-$HOME/.local/share/Inventory/demo}
mkdir -p "$data"
db="$data/inventory.db"
if [ ! -e "$db" ]; then
  ./build/src/inventory-admin demo --sqlite "$db"
elif ! problem=$(./build/src/inventory-admin check --sqlite "$db" 2>&1); then
  echo "The demo database $db cannot be used:" >&2
  echo "$problem" >&2
  echo "Move it (and password.db, build_file.db, fixedasset.db beside it) away to start a new demo hospital, or set INVENTORY_DEMO_DIR to another folder." >&2
  exit 1
fi
./build/src/inventory-admin configure --sqlite "$db"
echo "Log in as ADMIN. Where a supervisor's sign-in is asked for, use SUPERVISOR with the same password."
exec ./build/src/Inventory
