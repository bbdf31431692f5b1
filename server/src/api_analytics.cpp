// The analytics collector of engine::cloud's HTTP backend. It takes no session (events are
// logged before login), so it caps the body size and the number of posts per minute.
#include <chrono>
#include <memory>
#include <mutex>

#include "server/src/api.h"

namespace palmares::server {

namespace api {

// Records one analytics post, an event or a user property, as a row of analytics_events. Collect
// first applies the two limits, then parses the body, checks its fields through Text and inserts
// the row at the very end, so a refused post writes nothing. The RateCap is passed in by the
// caller and its count is shared by the calls that use it, behind a mutex. A refusal leaves as a
// thrown HttpError.
constexpr size_t kMaxBody = 16 * 1024;
constexpr size_t kMaxText = 256;

// At most `perMinute` posts in each minute, for the whole process.
class RateCap {
 public:
  explicit RateCap(int perMinute) : perMinute_(perMinute) {}
  bool Take() {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // The window is fixed, not sliding, and moves only when Take is called: a call 75 seconds
    // after windowStart_ opens a new window at that moment, not at the 60-second mark.
    if (now - windowStart_ >= std::chrono::minutes(1)) {
      windowStart_ = now;
      used_ = 0;
    }
    if (used_ >= perMinute_) return false;
    ++used_;
    return true;
  }

 private:
  std::mutex mutex_;
  int perMinute_;
  int used_ = 0;
  std::chrono::steady_clock::time_point windowStart_ = std::chrono::steady_clock::now();
};

namespace {

std::string Text(const Json& body, const char* key, bool required) {
  // An absent key and an explicit null count as the same. The contains test must come first,
  // because operator[] on a const Json may not be used with a missing key.
  if (!body.contains(key) || body[key].is_null()) {
    if (required) throw HttpError{400, std::string("missing \"") + key + "\""};
    return {};
  }
  if (!body[key].is_string()) throw HttpError{400, std::string("\"") + key + "\" must be a string"};
  std::string text = body[key].get<std::string>();
  // The size is in bytes, not characters: 256 pass, 257 are refused.
  if (text.size() > kMaxText) throw HttpError{400, std::string("\"") + key + "\" is too long"};
  return text;
}

}  // namespace

void Collect(Call& call, RateCap& cap) {
  if (call.req.body.size() > kMaxBody) throw HttpError{413, "body too large"};
  // Taken after the size check and before the parse, so an oversized post uses none of the quota
  // while a malformed one does.
  if (!cap.Take()) throw HttpError{429, "too many analytics posts; try again later"};
  // With these arguments a syntax error gives a discarded value instead of an exception, which the
  // next line turns into a 400.
  Json body = Json::parse(call.req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw HttpError{400, "body must be a JSON object"};
  const std::string device = Text(body, "device_id", true);
  const bool isEvent = body.contains("event"), isProperty = body.contains("user_property");
  // Equal flags mean both keys or neither. Only presence counts here, so an "event" sent beside a
  // null "user_property" is refused too.
  if (isEvent == isProperty) throw HttpError{400, "exactly one of \"event\" and \"user_property\" is needed"};
  auto insert = call.db.Prepare(
      "INSERT INTO analytics_events(received, device_id, event, params, user_property, value) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  insert.Bind(1, NowIso()).Bind(2, device);
  if (isEvent) {
    const std::string event = Text(body, "event", true);
    if (event.empty()) throw HttpError{400, "\"event\" must not be empty"};
    Json params = body.contains("params") ? body["params"] : Json::object();
    if (!params.is_object()) throw HttpError{400, "\"params\" must be an object"};
    // Strings, numbers, booleans and null pass. Their length has no limit of its own, only that of
    // the whole body.
    for (auto& [key, value] : params.items()) {
      if (value.is_object() || value.is_array()) throw HttpError{400, "parameter \"" + key + "\" must be a scalar"};
    }
    insert.Bind(3, event).Bind(4, params.dump(-1, ' ', false, Json::error_handler_t::replace)).BindNull(5).BindNull(6);
  } else {
    const std::string name = Text(body, "user_property", true);
    if (name.empty()) throw HttpError{400, "\"user_property\" must not be empty"};
    // A property row keeps "{}" as its params, and a missing or null "value" is stored as an empty
    // string.
    insert.BindNull(3).Bind(4, "{}").Bind(5, name).Bind(6, Text(body, "value", false));
  }
  insert.Run();
  call.res.status = 204;
}

std::shared_ptr<RateCap> NewRateCap(int perMinute) { return std::make_shared<RateCap>(perMinute); }

}  // namespace api

}  // namespace palmares::server
