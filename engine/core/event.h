#pragma once
// Multicast callback. Connect() returns a Connection that can disconnect that
// one listener (it does not disconnect on destruction; ScopedConnection does).
// Raising with no listener does nothing. Raise() works on a copy of the listener
// list: a listener may connect or disconnect listeners (itself included) while the
// event is raised; listeners disconnected during the raise and not yet called are
// skipped, listeners connected during it are first called on the next raise. Copying an Event yields an empty event: listeners
// belong to the instance they were connected to.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
  void Disconnect() {
    if (auto a = alive_.lock()) *a = false;
    alive_.reset();
  }
  bool Connected() const {
    auto a = alive_.lock();
    return a && *a;
  }

 private:
  std::weak_ptr<bool> alive_;
};

// Holds one listener's connection and disconnects it when destroyed or when another
// connection is assigned to it; a member of a component ends its subscription with the
// component. A copy holds no connection (the original keeps its listener, as a copied Event
// keeps none): a copied component subscribes anew. Copy-assigning disconnects and empties.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}
  ScopedConnection(const ScopedConnection&) {}
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = {}; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this == &o) return *this;
    c_.Disconnect();
    c_ = std::move(o.c_);
    o.c_ = {};
    return *this;
  }
  ScopedConnection& operator=(const ScopedConnection& o) {
    if (this != &o) c_.Disconnect();
    return *this;
  }
  ~ScopedConnection() { c_.Disconnect(); }
  void Disconnect() { c_.Disconnect(); }
  bool Connected() const { return c_.Connected(); }

 private:
  Connection c_;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  Connection Connect(Listener listener) {
    auto alive = std::make_shared<bool>(true);
    slots_.push_back({std::move(listener), alive});
    return Connection(alive);
  }

  void Raise(Args... args) {
    if (slots_.empty()) return;
    auto snapshot = slots_;
    for (auto& s : snapshot)
      if (*s.alive) s.listener(args...);
    Compact();
  }
  void operator()(Args... args) { Raise(args...); }

  void DisconnectAll() {
    for (auto& s : slots_) *s.alive = false;
    slots_.clear();
  }
  int ListenerCount() const {
    int n = 0;
    for (auto& s : slots_) n += *s.alive ? 1 : 0;
    return n;
  }

 private:
  struct Slot {
    Listener listener;
    std::shared_ptr<bool> alive;
  };
  void Compact() {
    std::erase_if(slots_, [](const Slot& s) { return !*s.alive; });
  }
  std::vector<Slot> slots_;
};

}  // namespace engine
