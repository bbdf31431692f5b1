#pragma once
// Widget events (onClick, onValueChanged, onEndEdit, ...).
//
//   ListenerId id = button->onClick.AddListener([]{ ... });
//   button->onClick.RemoveListener(id);                 // that one subscription
//   toggle->onValueChanged.AddListener(this, &Panel::OnToggle);
//   toggle->onValueChanged.RemoveListener(this, &Panel::OnToggle);  // one subscription of it
//   button->onClick.RemoveAllListeners();               // every runtime listener
//
// Two kinds of listeners:
// - Persistent listeners are the bindings the scene assembly makes
//   (AddPersistentListener). They SURVIVE RemoveAllListeners, as the scene's own wiring
//   does in a game engine: code that clears "its" listeners never unwires the scene.
//   Only RemovePersistentListeners (or RemoveListener with their id) removes them.
//   They are copied when the component is copied (Instantiate): a persistent listener
//   that captures Ref<T>s of objects inside the copied subtree then points at the copies.
// - Runtime listeners (AddListener) are removed by RemoveAllListeners and are not copied.
//
// Invoke calls persistent listeners first, then runtime ones, each in the order added.
// It works on a snapshot: a listener may add or remove listeners (itself included) while
// the event runs; removed listeners not yet called are skipped, added ones are first
// called on the next Invoke. An event raised again from inside one of its listeners
// runs again at once (a handler writing back into its own widget sees the nested event;
// widgets themselves never re-raise for an unchanged value).
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

using ListenerId = uint64_t;

template <class... Args>
class UiEvent {
 public:
  using Callback = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent& o) {
    for (auto& s : o.slots_)
      if (s->persistent && s->alive) slots_.push_back(std::make_shared<Slot>(*s));
  }
  UiEvent& operator=(const UiEvent& o) {
    if (this != &o) {
      UiEvent copy(o);
      slots_ = std::move(copy.slots_);
    }
    return *this;
  }

  ListenerId AddListener(Callback cb) { return Add(std::move(cb), false, {}); }
  ListenerId AddPersistentListener(Callback cb) { return Add(std::move(cb), true, {}); }
  // A member function of an object: removable by the same (object, method) pair.
  template <class T, class R>
  ListenerId AddListener(T* object, R (T::*method)(Args...)) {
    return Add([object, method](Args... a) { (object->*method)(a...); }, false, KeyOf(object, method));
  }
  template <class T, class R>
  ListenerId AddPersistentListener(T* object, R (T::*method)(Args...)) {
    return Add([object, method](Args... a) { (object->*method)(a...); }, true, KeyOf(object, method));
  }
  // A free function: removable by the same pointer.
  ListenerId AddListener(void (*fn)(Args...)) { return Add(fn, false, KeyOf(fn)); }

  // Removes the one subscription with this id (runtime or persistent). False if none.
  bool RemoveListener(ListenerId id) {
    for (auto& s : slots_)
      if (s->alive && s->id == id) return Kill(s);
    return false;
  }
  // Removes one subscription of this callback (the most recently added one).
  template <class T, class R>
  bool RemoveListener(T* object, R (T::*method)(Args...)) {
    return RemoveKey(KeyOf(object, method));
  }
  bool RemoveListener(void (*fn)(Args...)) { return RemoveKey(KeyOf(fn)); }

  // Runtime listeners only; persistent ones stay (see above).
  void RemoveAllListeners() {
    for (auto& s : slots_)
      if (!s->persistent) s->alive = false;
    Compact();
  }
  void RemovePersistentListeners() {
    for (auto& s : slots_)
      if (s->persistent) s->alive = false;
    Compact();
  }

  void Invoke(Args... args) {
    if (slots_.empty()) return;
    auto snapshot = slots_;
    for (int pass = 0; pass < 2; ++pass)
      for (auto& s : snapshot)
        if (s->alive && s->persistent == (pass == 0)) s->callback(args...);
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  int ListenerCount() const { return Count(false); }            // runtime
  int PersistentListenerCount() const { return Count(true); }  // assembly bindings

 private:
  using Key = std::vector<unsigned char>;
  struct Slot {
    ListenerId id;
    Callback callback;
    bool persistent;
    bool alive = true;
    Key key;
  };
  template <class P>
  static void AppendBytes(Key& k, const P& p) {
    unsigned char bytes[sizeof(P)];
    std::memcpy(bytes, &p, sizeof(P));
    k.insert(k.end(), bytes, bytes + sizeof(P));
  }
  template <class T, class M>
  static Key KeyOf(T* object, M method) {
    Key k;
    AppendBytes(k, object);
    AppendBytes(k, method);
    return k;
  }
  static Key KeyOf(void (*fn)(Args...)) {
    Key k;
    AppendBytes(k, fn);
    return k;
  }
  static ListenerId NextId() {
    static ListenerId next = 1;
    return next++;
  }
  ListenerId Add(Callback cb, bool persistent, Key key) {
    if (!cb) return 0;
    auto s = std::make_shared<Slot>(Slot{NextId(), std::move(cb), persistent, true, std::move(key)});
    slots_.push_back(s);
    return s->id;
  }
  bool RemoveKey(const Key& key) {
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
      if ((*it)->alive && (*it)->key == key) return Kill(*it);
    return false;
  }
  bool Kill(const std::shared_ptr<Slot>& s) {
    s->alive = false;
    Compact();
    return true;
  }
  void Compact() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
  }
  int Count(bool persistent) const {
    int n = 0;
    for (auto& s : slots_) n += (s->alive && s->persistent == persistent) ? 1 : 0;
    return n;
  }
  std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine::ui
