/*
 * Stores pushes as one row per device and hands them to devices through long polls. The queueing
 * methods insert rows in a transaction, then wake the polls waiting on those devices; a woken poll
 * reads the table again, so messages travel through the database and never through the waiter. A
 * device's next poll deletes what it has received. One non-recursive mutex covers the connection,
 * the waiters and the held count: Insert() and Select() expect it locked, while Wake() and
 * DeviceOfToken() lock it themselves and must be called without it.
 */
#include "server/src/push/push_service.h"

#include <chrono>
#include <ctime>
#include <set>

#include "server/src/crypto.h"

namespace palmares::server::push {

namespace {

// Run at every start, hence IF NOT EXISTS. AUTOINCREMENT on the messages matters: ids are then
// never reused. Without it an emptied table would start again at 1, and a device polling with
// after=42 would acknowledge new messages it has never seen. Deleting a device relies on ON DELETE
// CASCADE for its other rows, which SQLite applies only on connections that enforce foreign keys.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS push_devices (
  id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS push_topics (
  device_id INTEGER NOT NULL REFERENCES push_devices(id) ON DELETE CASCADE,
  topic TEXT NOT NULL,
  PRIMARY KEY (device_id, topic)
);
CREATE INDEX IF NOT EXISTS push_topics_topic ON push_topics(topic);
CREATE TABLE IF NOT EXISTS push_registrations (
  id INTEGER PRIMARY KEY,
  platform_device TEXT NOT NULL UNIQUE,
  device_id INTEGER NOT NULL REFERENCES push_devices(id) ON DELETE CASCADE,
  player_id INTEGER NOT NULL,
  type TEXT NOT NULL,
  active INTEGER NOT NULL,
  session_hash TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS push_registrations_player ON push_registrations(player_id);
CREATE TABLE IF NOT EXISTS push_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_id INTEGER NOT NULL REFERENCES push_devices(id) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  sent_ns INTEGER NOT NULL,
  data TEXT NOT NULL,
  notification TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS push_messages_device ON push_messages(device_id, id);
)sql";

// Wall-clock seconds, used for ages that must still make sense after a restart, unlike NowNs().
int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// Steady clock, so that the delay between two readings isn't disturbed by a clock change. The
// value is no date and compares only with readings of the same machine since its last boot.
int64_t PushService::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

PushService::PushService(const std::string& dbPath, int maxHeld) : maxHeld_(maxHeld) {
  db_ = std::make_unique<Database>(dbPath);
  db_->ExecScript(kSchema);
  // WAL keeps a committed row across a crash at NORMAL; FULL would sync every push.
  db_->ExecScript("PRAGMA synchronous = NORMAL;");
  // What was queued more than 7 * 86400 = 604800 seconds ago is purged as the service starts.
  auto stale = db_->Prepare("DELETE FROM push_messages WHERE created < ?1");
  stale.Bind(1, UnixNow() - int64_t{kRetentionDays} * 86400).Run();
}

// Shutdown() wakes the held polls but doesn't wait for them to return, so their threads must be
// done with the service before it is destroyed.
PushService::~PushService() { Shutdown(); }

std::string PushService::NewDevice() {
  std::string token = NewToken();
  std::lock_guard lock(mutex_);
  auto insert = db_->Prepare("INSERT INTO push_devices(token_hash, created) VALUES (?1, ?2)");
  insert.Bind(1, Sha256Hex(token)).Bind(2, UnixNow()).Run();
  return token;
}

std::optional<int64_t> PushService::DeviceOfToken(const std::string& token) {
  // Bounds the work spent on a header value: nothing empty or above 128 bytes is hashed or looked
  // up.
  if (token.empty() || token.size() > 128) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto s = db_->PrepareCached("SELECT id FROM push_devices WHERE token_hash = ?1");
  s.Bind(1, Sha256Hex(token));
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

// The inner block frees the mutex before Wake(), which locks it again; calling it with the lock
// held would deadlock.
void PushService::DeleteDevice(int64_t device) {
  {
    std::lock_guard lock(mutex_);
    auto s = db_->Prepare("DELETE FROM push_devices WHERE id = ?1");
    s.Bind(1, device).Run();
  }
  Wake(device);  // a poll held for it answers at once, and the next one gets 401
}

void PushService::SetTopic(int64_t device, const std::string& topic, bool subscribed) {
  std::lock_guard lock(mutex_);
  // Subscribing twice hits the primary key and is ignored; unsubscribing from an unknown topic
  // deletes no row. Both are therefore repeatable.
  auto s = db_->Prepare(subscribed ? "INSERT OR IGNORE INTO push_topics(device_id, topic) VALUES (?1, ?2)"
                                   : "DELETE FROM push_topics WHERE device_id = ?1 AND topic = ?2");
  s.Bind(1, device).Bind(2, topic).Run();
}

std::optional<int64_t> PushService::Register(int64_t player, const std::string& token,
                                             const std::string& platformDevice, const std::string& type,
                                             bool active, const std::string& sessionHash) {
  // Before the lock, since DeviceOfToken() takes the same mutex.
  auto device = DeviceOfToken(token);
  if (!device) return std::nullopt;
  std::lock_guard lock(mutex_);
  Transaction tx(*db_);
  // Whoever this device (or this token) was registered to before: when that was another player,
  // what was queued for them stays with them and leaves the device.
  auto previous = db_->Prepare(
      "SELECT DISTINCT player_id FROM push_registrations WHERE platform_device = ?1 OR device_id = ?2");
  // Say phone P was registered to player 4 on device 1, and player 9 now registers P with the
  // token of device 2. The query finds player 4, so this is a handover. The same player coming
  // back with a new token is not one, and keeps the queue.
  previous.Bind(1, platformDevice).Bind(2, *device);
  bool handedOver = false;
  while (previous.Step()) handedOver |= previous.Int(0) != player;
  if (handedOver) {
    // Must run before the upsert: the subquery finds the phone's former device through the row the
    // upsert is about to overwrite. In the example above it empties the queues of both devices 1
    // and 2.
    auto drop = db_->Prepare(
        "DELETE FROM push_messages WHERE device_id = ?1 OR device_id IN "
        "(SELECT device_id FROM push_registrations WHERE platform_device = ?2)");
    drop.Bind(1, *device).Bind(2, platformDevice).Run();
  }
  // UNIQUE already limits a platform device to one row; this does the same for the token, removing
  // rows that tie it to other platform devices.
  auto others = db_->Prepare("DELETE FROM push_registrations WHERE device_id = ?1 AND platform_device <> ?2");
  others.Bind(1, *device).Bind(2, platformDevice).Run();
  // On a conflict the existing row is updated and keeps its id, so a client registering again gets
  // the same number.
  auto upsert = db_->Prepare(
      "INSERT INTO push_registrations(platform_device, device_id, player_id, type, active, session_hash) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(platform_device) DO UPDATE SET device_id = excluded.device_id, "
      "player_id = excluded.player_id, type = excluded.type, active = excluded.active, "
      "session_hash = excluded.session_hash");
  upsert.Bind(1, platformDevice).Bind(2, *device).Bind(3, player).Bind(4, type).Bind(5, active ? 1 : 0).Bind(6, sessionHash);
  upsert.Run();
  // Read back by key because an upsert that updates doesn't set SQLite's last inserted row id.
  auto id = db_->Prepare("SELECT id FROM push_registrations WHERE platform_device = ?1");
  id.Bind(1, platformDevice);
  id.Step();
  const int64_t registration = id.Int(0);
  tx.Commit();
  return registration;
}

int PushService::ActiveRegistrations(int64_t player) {
  std::lock_guard lock(mutex_);
  auto s = db_->Prepare("SELECT COUNT(*) FROM push_registrations WHERE player_id = ?1 AND active = 1");
  s.Bind(1, player);
  s.Step();
  return static_cast<int>(s.Int(0));
}

void PushService::DropRegistrationsOfPlayer(int64_t player, const std::string& keepSessionHash) {
  std::lock_guard lock(mutex_);
  auto s = db_->Prepare("DELETE FROM push_registrations WHERE player_id = ?1 AND session_hash <> ?2");
  s.Bind(1, player).Bind(2, keepSessionHash).Run();
}

// Runs inside the caller's lock and transaction. Each insertion also trims the device's queue, so
// no separate clean-up is needed to hold the kMaxQueued limit.
int PushService::Insert(int64_t device, std::optional<int64_t>, const std::string& data,
                        const std::string& notification) {
  auto insert = db_->PrepareCached(
      "INSERT INTO push_messages(device_id, created, sent_ns, data, notification) VALUES (?1, ?2, ?3, ?4, ?5)");
  insert.Bind(1, device).Bind(2, UnixNow()).Bind(3, NowNs()).Bind(4, data).Bind(5, notification).Run();
  // OFFSET 500 lands on the 501st newest message, which goes with everything older: with ids 1 to
  // 501, id 1 is deleted and 500 remain. With 500 or fewer the subquery is NULL, the comparison is
  // never true and nothing is deleted.
  auto trim = db_->PrepareCached(
      "DELETE FROM push_messages WHERE device_id = ?1 AND id <= "
      "(SELECT id FROM push_messages WHERE device_id = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)");
  trim.Bind(1, device).Bind(2, kMaxQueued).Run();
  return 1;
}

int PushService::QueueForPlayers(const std::vector<int64_t>& players, int64_t sender, const nlohmann::json& data,
                                 const std::optional<Notice>& notice) {
  const std::string dataText = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string noticeText =
      notice ? nlohmann::json{{"title", notice->title}, {"body", notice->body}}.dump(
                   -1, ' ', false, nlohmann::json::error_handler_t::replace)
             : std::string();
  std::set<int64_t> devices;
  {
    std::lock_guard lock(mutex_);
    Transaction tx(*db_);
    // The set drops repeated players, as when both sides of a list overlap.
    for (int64_t player : std::set<int64_t>(players.begin(), players.end())) {
      if (player == sender) continue;
      auto regs = db_->PrepareCached("SELECT device_id FROM push_registrations WHERE player_id = ?1 AND active = 1");
      regs.Bind(1, player);
      while (regs.Step()) {
        // A device gets the message once, even if reached through several registrations; the same
        // set then says whom to wake.
        if (devices.insert(regs.Int(0)).second) Insert(regs.Int(0), player, dataText, noticeText);
      }
    }
    tx.Commit();
  }
  // After the commit and outside the lock: a woken poll must find the rows, and Wake() needs the
  // mutex.
  for (int64_t d : devices) Wake(d);
  return static_cast<int>(devices.size());
}

int PushService::QueueForTopic(const std::string& topic, const Notice& notice) {
  const std::string dataText = nlohmann::json{{"type", "notification"}}.dump();
  const std::string noticeText = nlohmann::json{{"title", notice.title}, {"body", notice.body}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::vector<int64_t> devices;
  {
    std::lock_guard lock(mutex_);
    Transaction tx(*db_);
    auto subs = db_->Prepare("SELECT device_id FROM push_topics WHERE topic = ?1");
    subs.Bind(1, topic);
    while (subs.Step()) devices.push_back(subs.Int(0));
    // No duplicates to remove here: (device_id, topic) is the primary key, so a device appears
    // once per topic. No sender is left out either.
    for (int64_t d : devices) Insert(d, std::nullopt, dataText, noticeText);
    tx.Commit();
  }
  for (int64_t d : devices) Wake(d);
  return static_cast<int>(devices.size());
}

// Test and increment happen under one lock, so two threads can't both take the last slot. Each
// true must be paired with one Release().
bool PushService::TryHold() {
  std::lock_guard lock(mutex_);
  if (held_ >= maxHeld_) return false;
  ++held_;
  return true;
}

void PushService::Release() {
  std::lock_guard lock(mutex_);
  --held_;
}

int PushService::Held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

// At most 100 per answer. A backlog of 250 takes three polls, of 100, 100 and 50, each
// acknowledging the one before through its "after".
std::vector<QueuedMessage> PushService::Select(int64_t device, int64_t after) {
  auto s = db_->PrepareCached(
      "SELECT id, sent_ns, data, notification FROM push_messages WHERE device_id = ?1 AND id > ?2 ORDER BY id "
      "LIMIT 100");
  s.Bind(1, device).Bind(2, after);
  std::vector<QueuedMessage> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3)});
  return out;
}

std::vector<QueuedMessage> PushService::Poll(int64_t device, int64_t after, int waitSeconds, int64_t& lastId) {
  std::unique_lock lock(mutex_);
  auto ack = db_->PrepareCached("DELETE FROM push_messages WHERE device_id = ?1 AND id <= ?2");
  ack.Bind(1, device).Bind(2, after).Run();
  auto messages = Select(device, after);
  // The mutex stays locked from the Select() above until the wait releases it. A message is thus
  // either seen by that Select() or committed later, when its Wake() finds the waiter; none slips
  // in between.
  if (messages.empty() && waitSeconds > 0 && !stopping_) {
    Waiter waiter;
    // A multimap, as several polls may be held for one device. The waiter lives on this stack, so
    // its entry must be erased before returning; erasing by iterator leaves the other polls'
    // entries alone.
    auto it = waiters_.emplace(device, &waiter);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    // The condition filters out spurious wake-ups, which would otherwise end the poll early with
    // nothing.
    waiter.cv.wait_until(lock, deadline, [&] { return waiter.woken || stopping_; });
    waiters_.erase(it);
    // May still be empty: after the deadline, a shutdown or the deletion of the device.
    messages = Select(device, after);
  }
  lastId = messages.empty() ? after : messages.back().id;
  return messages;
}

// Wakes every poll held for the device; each one reads the same messages. Does nothing when none
// is held, the rows then waiting for the next poll.
void PushService::Wake(int64_t device) {
  std::lock_guard lock(mutex_);
  auto [begin, end] = waiters_.equal_range(device);
  for (auto it = begin; it != end; ++it) {
    it->second->woken = true;
    it->second->cv.notify_one();
  }
}

void PushService::Shutdown() {
  std::lock_guard lock(mutex_);
  // Never cleared, so later polls answer at once with what is queued. Calling this twice is
  // harmless, which the destructor relies on after an explicit call.
  stopping_ = true;
  for (auto& [device, waiter] : waiters_) {
    waiter->woken = true;
    waiter->cv.notify_one();
  }
}

}  // namespace palmares::server::push
