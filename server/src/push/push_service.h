// The push channel of the reference server: device tokens, topic subscriptions, player
// registrations and the queue of messages each device has not yet acknowledged.
//
// It keeps its own SQLite database (beside the organisation's, or in memory with it), so a
// held poll never waits on the organisation's writing connection. Rules:
// - A message stays queued until a poll acknowledges it (an "after" at or above its id), at
//   most kRetentionDays days and at most kMaxQueued per device (the oldest go first).
// - Poll() holds the calling thread until a message for that device arrives, the wait ends
//   or Shutdown() is called; Queue*() wake the polls of the devices they fill.
// - Held polls are counted: TryHold() refuses beyond the cap, so the task queue (sized for the
//   cap plus the REST workers) always keeps threads for the REST endpoints.
// - Thread-safe: one mutex guards the database and the waiters; no call takes the
//   organisation database's lock, so callers may hold it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/src/database.h"

namespace palmares::server::push {

inline constexpr int kRetentionDays = 7;
inline constexpr int kMaxQueued = 500;

struct Notice {
  std::string title;
  std::string body;
};

struct QueuedMessage {
  int64_t id = 0;
  int64_t sentNs = 0;  // steady-clock nanoseconds when the row was committed
  std::string dataJson;
  std::string notificationJson;  // empty: none
};

class PushService {
 public:
  // `dbPath`: ":memory:" or a file; `maxHeld`: held polls at once.
  PushService(const std::string& dbPath, int maxHeld);
  ~PushService();

  // A new device and its token (only the token's hash is kept).
  std::string NewDevice();
  std::optional<int64_t> DeviceOfToken(const std::string& token);
  // Forgets the device: its token, topics, registrations and queue.
  void DeleteDevice(int64_t device);
  void SetTopic(int64_t device, const std::string& topic, bool subscribed);

  // Registers a device token for a player from a platform device id. A platform device, and a
  // token, carry one registration: moved to the new player, with the queued pushes dropped.
  // nullopt when the token was not issued here.
  std::optional<int64_t> Register(int64_t player, const std::string& token, const std::string& platformDevice,
                                  const std::string& type, bool active, const std::string& sessionHash);
  // Active registrations of the player.
  int ActiveRegistrations(int64_t player);
  // Drops the registrations of a player's sessions other than `keepSessionHash`.
  void DropRegistrationsOfPlayer(int64_t player, const std::string& keepSessionHash);

  // Queues a data push for every active registration of each player but `sender`.
  int QueueForPlayers(const std::vector<int64_t>& players, int64_t sender, const nlohmann::json& data,
                      const std::optional<Notice>& notice);
  // Queues a plain notification for every device subscribed to the topic.
  int QueueForTopic(const std::string& topic, const Notice& notice);

  bool TryHold();
  void Release();
  int Held() const;
  // Acknowledges everything up to `after`, then answers the messages above it, waiting up to
  // `waitSeconds` for one. `lastId` is the highest id answered, else `after`.
  std::vector<QueuedMessage> Poll(int64_t device, int64_t after, int waitSeconds, int64_t& lastId);
  // Ends every held poll at once (they answer what they have) and refuses new waits.
  void Shutdown();

  static int64_t NowNs();

 private:
  struct Waiter {
    std::condition_variable cv;
    bool woken = false;
  };
  int Insert(int64_t device, std::optional<int64_t> player, const std::string& data, const std::string& notification);
  std::vector<QueuedMessage> Select(int64_t device, int64_t after);
  void Wake(int64_t device);

  mutable std::mutex mutex_;
  std::unique_ptr<Database> db_;
  std::multimap<int64_t, Waiter*> waiters_;
  int held_ = 0;
  int maxHeld_;
  bool stopping_ = false;
};

}  // namespace palmares::server::push
