#!/usr/bin/env bash
# make fuzz: builds the libFuzzer programs with clang (ASan + UBSan) in their own build
# folder and runs each target long, several at once.
#
#   FUZZ_RUNS=10000000   executions per target (default)
#   FUZZ_SECONDS=N       and a time budget per target (whichever ends first)
#   FUZZ_JOBS=3          targets run at once
#   FUZZ_TARGETS="dds records"   a subset
# New inputs that reach new code go to build-fuzz/corpus/<target> (the committed corpus
# in fuzz/corpus is read, never written); crashes to build-fuzz/crashes/<target>/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
RUNS="${FUZZ_RUNS:-10000000}"
JOBS="${FUZZ_JOBS:-3}"
if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALMARES_FUZZ=ON
fi
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all
TARGETS="${FUZZ_TARGETS:-$(ls "$ROOT/fuzz/corpus")}"
mkdir -p "$BUILD/logs"
limit=(-runs="$RUNS")
if [ -n "${FUZZ_SECONDS:-}" ]; then limit+=(-max_total_time="$FUZZ_SECONDS"); fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
status=0
run_one() {
  local t="$1"
  mkdir -p "$BUILD/corpus/$t" "$BUILD/crashes/$t"
  "$BUILD/fuzz/fuzz-$t" "${limit[@]}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/crashes/$t/" "$BUILD/corpus/$t" "$ROOT/fuzz/corpus/$t" > "$BUILD/logs/$t.log" 2>&1
}
for t in $TARGETS; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || status=1; done
  echo "fuzz: $t"
  run_one "$t" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
for t in $TARGETS; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$BUILD/logs/$t.log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
  crash=$(find "$BUILD/crashes/$t" -type f 2>/dev/null | wc -l)
  echo "fuzz: $t: $runs executions in ${secs}s, $crash artifacts (log: $BUILD/logs/$t.log)"
  [ "$crash" -eq 0 ] || status=1
done
# The long form of the killed-writer test of the save store (ctest runs a few hundred).
STORE_TESTS="$ROOT/${BUILD_DIR:-build}/tests/engine/store/store_tests"
if [ -x "$STORE_TESTS" ]; then
  echo "fuzz: save store killed at ${STORE_KILL_ROUNDS:-5000} random moments per setting"
  PALMARES_STORE_KILL_ROUNDS="${STORE_KILL_ROUNDS:-5000}" "$STORE_TESTS" --gtest_filter='Store/StoreKillTest.*' \
    > "$BUILD/logs/store_kill.log" 2>&1 || { status=1; echo "fuzz: store kill test FAILED (see $BUILD/logs/store_kill.log)"; }
fi
exit $status
