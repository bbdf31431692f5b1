#!/usr/bin/env bash
# `make bench`: runs every benchmark program that was built.
set -uo pipefail
BUILD_DIR=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
status=0
for b in $(find "$ROOT/$BUILD_DIR/bench" -maxdepth 2 -type f -perm -u+x 2>/dev/null | sort); do
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
