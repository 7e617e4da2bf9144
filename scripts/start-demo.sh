#!/usr/bin/env bash
# Sets up and starts the program on the embedded database with the demo hospital.
# The first run asks for the password of the demo administrator ADMIN before anything else, so the
# build that follows needs nobody at the keyboard. JOBS=<n> sets the number of build jobs (by
# default one per processor); INVENTORY_DEMO_DIR the folder of the demo database.
# A database that is there already is never removed: when it cannot be used, this says why and stops.
# The program itself never makes a database: this script makes the demo's (inventory-admin demo)
# before it starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a whole number above 0, not \"$jobs\"." >&2
  exit 1
fi
data=${INVENTORY_DEMO_DIR:-$HOME/.local/share/Inventory/demo}
db="$data/inventory.db"
step() { echo "== $*"; }

password=
if [ ! -e "$db" ]; then
  for part in password.db build_file.db fixedasset.db; do
    if [ -e "$data/$part" ]; then
      echo "$data/$part is there without $db: move it (and the other parts beside it) away, or put $db back; nothing was done." >&2
      exit 1
    fi
  done
  step "A new demo hospital will be made in $data."
  if [ -t 0 ]; then
    read -rsp "Password for the demo administrator ADMIN: " password; echo
    read -rsp "The same password again: " again; echo
    if [ "$password" != "$again" ]; then
      echo "The two passwords differ; nothing was done." >&2
      exit 1
    fi
    unset again
  else
    IFS= read -r password || true
  fi
  if [ -z "$password" ]; then
    echo "An empty password is not accepted; nothing was done." >&2
    exit 1
  fi
fi

step "Checking the packages the program needs (scripts/install-deps.sh)."
bash scripts/install-deps.sh
step "Configuring the build in $here/build."
bash scripts/configure.sh
step "Building the program and its administration tool with $jobs jobs (the first build takes long)."
cmake --build build -j"$jobs" --target Inventory inventory-admin

mkdir -p "$data"
if [ -n "$password" ]; then
  step "Loading the demo hospital into $db."
  # Handed over on standard input by the shell itself: the password is on no command line.
  printf '%s\n' "$password" | ./build/src/inventory-admin demo --sqlite "$db"
  password=
# A demo database made by an earlier version of the program is brought up to date; a file that is
# not one of this program's, or is of a newer version, is refused with nothing written.
elif ! problem=$(./build/src/inventory-admin init --sqlite "$db" 2>&1); then
  echo "The demo database $db cannot be used:" >&2
  echo "$problem" >&2
  echo "Move it (and password.db, build_file.db, fixedasset.db beside it) away to start a new demo hospital, or set INVENTORY_DEMO_DIR to another folder." >&2
  exit 1
fi
step "Pointing this workstation at the demo database."
./build/src/inventory-admin configure --sqlite "$db"
step "Starting the program; log in as ADMIN. Where a supervisor's sign-in is asked for, use SUPERVISOR with the same password."
exec ./build/src/Inventory
