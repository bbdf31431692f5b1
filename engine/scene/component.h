#pragma once
// Components: behaviour attached to a SceneObject.
//
// Life cycle, in the order the loop gives it (tested in tests/engine/core):
//   OnCreate      once, when the component's object is first active in the hierarchy
//                 (at once for an object that is active when the component is added;
//                 for an object created or kept inactive, when it is first activated).
//                 Runs whether or not the component is enabled.
//   OnActivate    each time the component becomes active and enabled (object active in
//                 hierarchy and Enabled()). Right after OnCreate the first time.
//   OnStart       once, before the component's first OnFrame: at step 3 of the frame
//                 after it first became active and enabled (step 3 of the same frame when
//                 that happened in steps 1-2, e.g. from an HTTP completion).
//   OnFrame       every frame (step 4) while active, enabled and started, in creation order.
//   OnLateFrame   every frame (step 5) after the tweens, same rules as OnFrame.
//   OnDeactivate  when it stops being active and enabled (object deactivated, component
//                 disabled, or before destruction).
//   OnDestroyed   once, when its destruction takes effect (after OnDeactivate if active).
//   OnAppPause    on app pause (true) and resume (false), to active enabled components.
//                 No resume notice is sent at start-up.
// When a subtree becomes active (SetActive, Instantiate, SetParent), every component in it
// first gets OnCreate (those never created), then every one gets OnActivate: a component's
// OnActivate may rely on its siblings and children having been created.
// A disabled component gets no frame calls; its tasks keep running. Deactivating or
// destroying the object stops the component's tasks.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_task.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Loop;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);  // copies configuration (enabled), not identity or state
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject* Owner() const { return owner_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in hierarchy and enabled.
  bool IsActiveAndEnabled() const;
  bool IsCreated() const { return created_; }
  bool IsStarted() const { return started_; }

  // Frame tasks owned by this component (stopped when its object deactivates or dies).
  TaskHandle StartTask(FrameTask task);
  void StopTask(const TaskHandle& handle);
  void StopAllTasks();

  // Copying (Instantiate). Declare ENGINE_COMPONENT(Class) in each concrete component.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;

  // Convenience lookups on the owner.
  template <class T> T* GetComponent() const;

 protected:
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDeactivate() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool paused) {}
  // Hierarchy notices for transforms and layouts.
  virtual void OnBeforeParentChange() {}
  virtual void OnParentChanged(bool keepWorldPosition) {}
  virtual void OnChildrenChanged() {}

 private:
  friend class SceneObject;
  friend class Loop;
  void StopOwnedTasks();

  SceneObject* owner_ = nullptr;
  uint64_t serial_ = 0;  // creation order
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeNow_ = false;  // OnActivate delivered, OnDeactivate not yet
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  bool startQueued_ = false;
  bool inFrameList_ = false;
  bool inPending_ = false;
  std::vector<TaskHandle> tasks_;
};

}  // namespace engine

#define ENGINE_COMPONENT(Class)                                                         \
 public:                                                                                \
  std::unique_ptr<::engine::Component> Clone() const override {                         \
    return std::make_unique<Class>(*this);                                              \
  }                                                                                     \
  const char* TypeName() const override { return #Class; }                              \
  static constexpr const char* StaticTypeName() { return #Class; }                      \
                                                                                        \
 private:
