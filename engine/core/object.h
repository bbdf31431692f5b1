#pragma once
// Object identity and weak references.
//
// Every scene object and component is an engine::Object. A Ref<T> points at an
// Object and tests false once that object has been destroyed (the moment its
// destruction takes effect: at the end of the frame for Destroy, at once for
// DestroyNow), so a held reference never dangles. Ref<T> is not an owner.
//
// Copying a live subtree (Instantiate) copies each component with its members;
// while a copy is in progress, every Ref created by those copies is recorded
// and afterwards retargeted from an original inside the subtree to its copy.
// References to objects outside the subtree keep pointing where they did.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Object;

namespace detail {
struct ObjectControl {
  Object* object = nullptr;
  bool alive = true;
};
class RefBase;
// Active during Instantiate: collects the Refs the copies create.
struct CloneContext {
  std::unordered_set<RefBase*> refs;
  std::unordered_map<const Object*, Object*> map;  // original -> copy
  static CloneContext*& Current();
};
}  // namespace detail

class Object {
 public:
  Object();
  Object(const Object&);             // a copy is a new identity
  Object& operator=(const Object&);  // keeps this identity
  virtual ~Object();

  // False once the object's destruction has taken effect.
  bool IsAlive() const { return control_->alive; }
  uint64_t InstanceId() const { return id_; }
  const std::shared_ptr<detail::ObjectControl>& Control() const { return control_; }

 protected:
  // Called by the scene when destruction takes effect; Refs test false afterwards.
  void MarkDestroyed() { control_->alive = false; }
  friend class SceneObject;
  friend class Component;

 private:
  std::shared_ptr<detail::ObjectControl> control_;
  uint64_t id_;
};

namespace detail {
// The untyped part of a Ref: works on incomplete target types, so a header can hold a
// Ref to a component it only declares.
class RefBase {
 public:
  // The target, alive or not (nullptr when empty).
  const Object* TargetObject() const { return object_; }
  // Points at the copy of the target (the copy has the target's type).
  void Retarget(Object* copy) {
    object_ = copy;
    control_ = copy ? copy->Control() : nullptr;
  }

 protected:
  RefBase() = default;
  RefBase(const RefBase& o) : control_(o.control_), object_(o.object_) { Track(); }
  RefBase(RefBase&& o) noexcept : control_(std::move(o.control_)), object_(o.object_) {
    o.object_ = nullptr;
    Track();
  }
  RefBase& operator=(const RefBase& o) {
    control_ = o.control_;
    object_ = o.object_;
    return *this;
  }
  ~RefBase();
  bool Alive() const { return control_ && control_->alive; }
  void SetObject(Object* object) {
    object_ = object;
    control_ = object ? object->Control() : nullptr;
  }
  void Track();

  std::shared_ptr<ObjectControl> control_;
  Object* object_ = nullptr;
};
}  // namespace detail

template <class T>
class Ref final : public detail::RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { SetObject(object); }
  Ref(const Ref& other) = default;
  Ref(Ref&& other) noexcept = default;
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    SetObject(static_cast<T*>(other.Get()));
  }
  Ref& operator=(const Ref& other) = default;
  Ref& operator=(Ref&& other) noexcept {
    RefBase::operator=(other);
    return *this;
  }
  Ref& operator=(T* object) {
    SetObject(object);
    return *this;
  }

  // Null when empty or when the object is gone.
  T* Get() const { return Alive() ? static_cast<T*>(object_) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Alive(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    control_.reset();
    object_ = nullptr;
  }
};

}  // namespace engine
