#!/usr/bin/env bash
# `make run`: the reference server with demo data on 127.0.0.1 and the client against it.
set -uo pipefail
BUILD_DIR=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN="$ROOT/$BUILD_DIR/bin"
PORT=${PALMARES_PORT:-8765}
OUT=${PALMARES_SCREENSHOTS:-$ROOT/out/screenshots}
DATA=${PALMARES_DATA_DIR:-$ROOT/out/data}
mkdir -p "$OUT" "$DATA"

if [ ! -x "$BIN/palmares-server" ]; then
  echo "run: the server is not built yet ($BIN/palmares-server is missing)."
  exit 1
fi

# The demo pictures drawn at build time (tools/media), served under /media/.
MEDIA_ARGS=()
if [ -d "$ROOT/$BUILD_DIR/assets/media" ]; then MEDIA_ARGS=(--media-dir "$ROOT/$BUILD_DIR/assets/media"); fi
"$BIN/palmares-server" --seed --port "$PORT" --db "$ROOT/out/demo.sqlite" "${MEDIA_ARGS[@]}" > "$ROOT/out/server.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null; wait $SERVER_PID 2>/dev/null' EXIT
for _ in $(seq 1 100); do
  if grep -q "listening" "$ROOT/out/server.log" 2>/dev/null; then break; fi
  sleep 0.1
done
echo "run: demo server on http://127.0.0.1:$PORT/ (log: out/server.log)"
echo "run: demo login AGENT01 / palmares (also EQUIPE01, UNITE01, CENTRE01, DIRECTION)"

if [ ! -x "$BIN/palmares" ]; then
  echo "run: the client is not built yet."
  exit 1
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${PALMARES_HEADLESS:-}" ]; then
  exec "$BIN/palmares" --server "http://127.0.0.1:$PORT/" --data-dir "$DATA"
fi

echo "run: no display: headless tour, screenshots in $OUT"
rm -f "$OUT"/*.png  # no picture of an earlier tour stays among this one's
# A connectivity check with its own data folder, then the tour from a first start.
"$BIN/palmares" session --server "http://127.0.0.1:$PORT/" --user AGENT01 --password palmares \
  --data-dir "$ROOT/out/session-check"
rm -rf "$DATA" "$ROOT/out/session-check"
mkdir -p "$DATA"
if "$BIN/palmares" --help 2>/dev/null | grep -q -- "--scenario"; then
  "$BIN/palmares" --server "http://127.0.0.1:$PORT/" --headless --data-dir "$DATA" \
    --scenario "$ROOT/tools/tour.scenario" --screenshots "$OUT"
  "$BIN/palmares" --scene date-selector --headless --scenario "$ROOT/tools/date_selector.scenario" \
    --screenshots "$OUT"
  # The profile editor of a team leader, from a first start of its own.
  rm -rf "$ROOT/out/data-leader"
  "$BIN/palmares" --server "http://127.0.0.1:$PORT/" --headless --data-dir "$ROOT/out/data-leader" \
    --scenario "$ROOT/tools/profile_leader.scenario" --screenshots "$OUT"
  rm -rf "$ROOT/out/data-leader"
  # The avatar preview on its own, with the session the tour left in its data folder.
  "$BIN/palmares" --server "http://127.0.0.1:$PORT/" --scene avatar-preview --headless --data-dir "$DATA" \
    --scenario "$ROOT/tools/avatar_preview.scenario" --screenshots "$OUT"
  # The reward lines of the wheel's prizes, with the same session.
  "$BIN/palmares" --server "http://127.0.0.1:$PORT/" --scene reward-elements --headless --data-dir "$DATA" \
    --scenario "$ROOT/tools/reward_elements.scenario" --screenshots "$OUT"
  # The games' popups, from a second server whose odds make each outcome certain.
  GAMES_PORT=$((PORT + 1))
  rm -f "$ROOT/out/games-tour.sqlite"*
  "$BIN/palmares-server" --seed --port "$GAMES_PORT" --db "$ROOT/out/games-tour.sqlite" "${MEDIA_ARGS[@]}" \
    --games "$ROOT/tools/games_tour.json" > "$ROOT/out/games-server.log" 2>&1 &
  GAMES_PID=$!
  for _ in $(seq 1 100); do
    if grep -q "listening" "$ROOT/out/games-server.log" 2>/dev/null; then break; fi
    sleep 0.1
  done
  rm -rf "$ROOT/out/games-data"
  "$BIN/palmares" --server "http://127.0.0.1:$GAMES_PORT/" --headless --data-dir "$ROOT/out/games-data" \
    --scenario "$ROOT/tools/games_tour.scenario" --screenshots "$OUT"
  kill $GAMES_PID 2>/dev/null; wait $GAMES_PID 2>/dev/null
  echo "run: screenshots written to $OUT"
fi
