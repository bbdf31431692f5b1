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
class RefBase {
 public:
  virtual ~RefBase();
  virtual void Retarget(Object* copy) = 0;
  virtual const Object* TargetObject() const = 0;

 protected:
  void Track();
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

template <class T>
class Ref final : public detail::RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Set(object); }
  Ref(const Ref& other) : control_(other.control_), ptr_(other.ptr_) { Track(); }
  Ref(Ref&& other) noexcept : control_(std::move(other.control_)), ptr_(other.ptr_) {
    other.ptr_ = nullptr;
    Track();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Set(other.Get());
  }
  Ref& operator=(const Ref& other) {
    control_ = other.control_;
    ptr_ = other.ptr_;
    return *this;
  }
  Ref& operator=(T* object) {
    Set(object);
    return *this;
  }
  ~Ref() override = default;

  // Null when empty or when the object is gone.
  T* Get() const { return (control_ && control_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    control_.reset();
    ptr_ = nullptr;
  }

  void Retarget(Object* copy) override { Set(dynamic_cast<T*>(copy)); }
  const Object* TargetObject() const override { return control_ ? control_->object : nullptr; }

 private:
  void Set(T* object) {
    ptr_ = object;
    control_ = object ? static_cast<const Object*>(object)->Control() : nullptr;
  }
  std::shared_ptr<detail::ObjectControl> control_;
  T* ptr_ = nullptr;
};

}  // namespace engine
