-- Plays red x 1 (POST, form) on wrk's threads. The session tokens come after "--": thread k of n
-- takes the k-th share of them and turns over it request by request, so with as many tokens as
-- connections each connection plays for an agent of its own thread. Counts answers by status.
-- After PALMARES_PLAY_SECONDS the connections bet more gold than anyone holds instead (409 after
-- the same transaction, rolled back: nothing written), so that no play is still in flight when
-- wrk stops and every play's answer is counted.
local threads = {}
local next_index = 0

function setup(thread)
  thread:set("index", next_index)
  next_index = next_index + 1
  table.insert(threads, thread)
end

function init(args)
  -- Each thread runs its own Lua state: the thread count comes from the environment.
  local count = tonumber(os.getenv("PALMARES_WRK_THREADS") or "1")
  local share = math.max(1, math.floor(#args / count))
  local first = (index * share) % #args
  mine = {}
  for i = 1, share do
    mine[i] = args[(first + i - 1) % #args + 1]
  end
  turn = 0
  ok, conflicts, others = 0, 0, 0
  local game = os.getenv("PALMARES_GAME") or "fortune_wheel"
  body = "game=" .. game .. "&token=2&token_count=1"
  tail_body = "game=" .. game .. "&token=4&token_count=10000"
  deadline = os.time() + tonumber(os.getenv("PALMARES_PLAY_SECONDS") or "30")
  tails = 0
end

function request()
  turn = turn % #mine + 1
  return wrk.format("POST", nil, {
    ["Authorization"] = "Token " .. mine[turn],
    ["Content-Type"] = "application/x-www-form-urlencoded",
  }, os.time() < deadline and body or tail_body)
end

function response(status, headers, body)
  if status >= 200 and status < 300 then
    ok = ok + 1
  elseif status == 409 and os.time() >= deadline then
    tails = tails + 1
  elseif status == 409 then
    conflicts = conflicts + 1
  else
    others = others + 1
  end
end

function done(summary, latency, requests)
  local o, c, x, z = 0, 0, 0, 0
  for _, t in ipairs(threads) do
    o = o + t:get("ok")
    c = c + t:get("conflicts")
    x = x + t:get("others")
    z = z + t:get("tails")
  end
  io.write(string.format("PLAYS ok=%d conflict=%d other=%d tail=%d errors=%d seconds=%.3f p50_ms=%.3f p99_ms=%.3f\n",
    o, c, x, z, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    summary.duration / 1e6, latency:percentile(50) / 1000, latency:percentile(99) / 1000))
end
