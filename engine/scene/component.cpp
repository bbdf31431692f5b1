/*
 * Passes a component's enable switch and its frame tasks on to the loop of its owner. Without an
 * owner, starting a task gives back an empty handle and stopping one does nothing.
 */
#include "engine/scene/component.h"

#include "engine/scene/loop.h"

namespace engine {

Component::Component(const Component& other) : engine::Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const {
  return owner_ && !destroyed_ && enabled_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || destroyed_ || !created_ || !owner_->ActiveInHierarchy()) return;
  if (enabled)
    owner_->loop_->ActivateComponent(this);
  else
    owner_->loop_->DeactivateComponent(this);
}

TaskHandle Component::StartTask(FrameTask task) {
  if (!owner_ || destroyed_) return {};
  auto& scheduler = owner_->loop_->Tasks();
  // Ended handles are pruned only when another task starts, so tasks_ may hold finished ones in
  // between.
  std::erase_if(tasks_, [](const TaskHandle& h) { return !h.Running(); });
  auto handle = scheduler.Start(std::move(task), this);
  if (handle.Running()) tasks_.push_back(handle);
  return handle;
}

void Component::StopTask(const TaskHandle& handle) {
  if (handle.Empty() || !owner_) return;
  owner_->loop_->Tasks().Stop(handle);
}

void Component::StopAllTasks() { StopOwnedTasks(); }

void Component::StopOwnedTasks() {
  if (!owner_) return;
  // Moved out first, so a task started while these stop does not disturb the walk.
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& t : tasks) owner_->loop_->Tasks().Stop(t);
}

}  // namespace engine
