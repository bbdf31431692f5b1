/*
 * Moves scene objects between owners and keeps their activity flags in step with the tree. Each
 * object is held by one unique_ptr, in its parent's children or in one of the loop's lists: roots,
 * kept or staging. SetParent and KeepAcrossScenes take it out with DetachFromParent, put it in its
 * new list, refresh inScene_ and then recompute activity. Flags are settled for the whole subtree
 * before the loop is asked to activate or deactivate the objects that changed.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>

#include "engine/scene/loop.h"

namespace engine {

SceneObject::SceneObject(Loop* loop, std::string name) : loop_(loop), name_(std::move(name)) {
  serial_ = loop_->nextSerial_++;
}

SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void SceneObject::SetActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to ask, so being in the scene stands in for an active parent.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : inScene_;
  std::vector<SceneObject*> changed;
  RecomputeActive(parentActive, changed);
  if (changed.empty()) return;
  if (activeInHierarchy_)
    loop_->ActivateSubtree(this, changed);
  else
    loop_->DeactivateObjects(changed);
}

// Collects parents before children, and only objects whose effective state flips. Switching off an
// active root lists its active child, but not a child that was already switched off.
void SceneObject::RecomputeActive(bool parentActive, std::vector<SceneObject*>& changed) {
  bool now = parentActive && activeSelf_ && inScene_ && !destroyed_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    changed.push_back(this);
  }
  for (auto& c : children_) c->RecomputeActive(now, changed);
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  auto take = [this](std::vector<std::unique_ptr<SceneObject>>& list) -> std::unique_ptr<SceneObject> {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        // Moving the pointer out first leaves an empty slot for erase, which would otherwise
        // destroy the object.
        auto out = std::move(*it);
        list.erase(it);
        return out;
      }
    return nullptr;
  };
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    self = take(parent_->children_);
    SceneObject* old = parent_;
    parent_ = nullptr;
    for (auto& c : old->components_)
      if (!c->destroyed_) c->OnChildrenChanged();
  } else {
    self = take(loop_->roots_);
    if (!self) self = take(loop_->kept_);
    if (!self) self = take(loop_->staging_);
  }
  return self;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  if (destroyed_) return;
  if (parent == this || (parent && parent->IsDescendantOf(this))) return;  // no cycles
  if (parent && parent == parent_) return;
  if (!parent && !parent_ && !loop_->building_) {
    // Already a root: nothing moves.
    bool isRoot = std::any_of(loop_->roots_.begin(), loop_->roots_.end(), [this](auto& r) { return r.get() == this; }) ||
                  std::any_of(loop_->kept_.begin(), loop_->kept_.end(), [this](auto& r) { return r.get() == this; });
    if (isRoot) return;
  }
  // This hook runs while the object still hangs under its old parent.
  for (auto& c : components_)
    if (!c->destroyed_) c->OnBeforeParentChange();
  auto self = DetachFromParent();
  if (!self) return;
  bool inScene;
  if (parent) {
    parent_ = parent;
    inScene = parent->inScene_;
    parent->children_.push_back(std::move(self));
  } else {
    // While the loop is building, an object without a parent goes to staging and counts as outside
    // the scene, so it stays inactive.
    inScene = !loop_->building_;
    if (loop_->building_)
      loop_->staging_.push_back(std::move(self));
    else if (kept_)
      loop_->kept_.push_back(std::move(self));
    else
      loop_->roots_.push_back(std::move(self));
  }
  // RecomputeActive reads inScene_, so the whole subtree needs the new value first.
  VisitSubtree([inScene](const SceneObject& o) {
    const_cast<SceneObject&>(o).inScene_ = inScene;
    return true;
  });
  for (auto& c : components_)
    if (!c->destroyed_) c->OnParentChanged(keepWorldPosition);
  if (parent_)
    for (auto& c : parent_->components_)
      if (!c->destroyed_) c->OnChildrenChanged();
  std::vector<SceneObject*> changed;
  RecomputeActive(parent_ ? parent_->activeInHierarchy_ : inScene_, changed);
  if (changed.empty()) return;
  if (activeInHierarchy_)
    loop_->ActivateSubtree(this, changed);
  else
    loop_->DeactivateObjects(changed);
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : loop_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : loop_->roots_;
  int from = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) from = static_cast<int>(i);
  if (from < 0) return;
  // The index is the final position: in A B C D, moving A to 2 gives B C A D. The upper bound,
  // size - 1, is the end of the list once the object is taken out.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == from) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
  if (parent_)
    for (auto& c : parent_->components_)
      if (!c->destroyed_) c->OnChildrenChanged();
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

SceneObject* SceneObject::CreateChild(std::string name, bool active) {
  return loop_->CreateObject(std::move(name), this, active);
}

// Whole segments must match: for "Panel/Button" the object must be named Button and its parent
// Panel, while higher ancestors are ignored. An empty path matches any object.
bool NamePathEndsWith(const SceneObject& o, std::string_view path) {
  // Compare name segments from the end.
  const SceneObject* cur = &o;
  while (!path.empty()) {
    if (!cur) return false;
    size_t slash = path.rfind('/');
    std::string_view seg = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (cur->Name() != seg) return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    cur = cur->Parent();
  }
  return true;
}


SceneObject* SceneObject::Find(std::string_view path) const {
  SceneObject* found = nullptr;
  for (auto& c : children_) {
    c->VisitSubtree([&](const SceneObject& o) {
      // Returning false prunes only one object's children, so siblings are still visited after a
      // hit; this check keeps the first match.
      if (found) return false;
      if (!o.destroyed_ && NamePathEndsWith(o, path)) found = const_cast<SceneObject*>(&o);
      return !found;
    });
    if (found) break;
  }
  return found;
}

void SceneObject::VisitSubtree(const std::function<bool(const SceneObject&)>& visitor) const {
  if (!visitor(*this)) return;
  // Index loop: a visitor may not add children, but stay safe if the list grows.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitSubtree(visitor);
}

void SceneObject::KeepAcrossScenes() {
  if (destroyed_ || kept_) return;
  if (parent_) SetParent(nullptr, true);
  // The flag outlives later moves: if the object gets a parent and loses it again outside
  // building, SetParent puts it back in the kept list.
  kept_ = true;
  auto self = DetachFromParent();
  if (!self) return;
  loop_->kept_.push_back(std::move(self));
  bool wasIn = inScene_;
  VisitSubtree([](const SceneObject& o) {
    const_cast<SceneObject&>(o).inScene_ = true;
    return true;
  });
  // An object already in the scene keeps its activity, so only one coming from outside it, such as
  // from staging, needs activation.
  if (!wasIn) {
    std::vector<SceneObject*> changed;
    RecomputeActive(true, changed);
    if (!changed.empty()) loop_->ActivateSubtree(this, changed);
  }
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->serial_ = loop_->nextSerial_++;
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && !destroyed_) {
    raw->created_ = true;
    raw->OnCreate();
    // The state is read after OnCreate, since the hook may have changed it.
    if (raw->IsActiveAndEnabled()) loop_->ActivateComponent(raw);
  }
  return raw;
}

}  // namespace engine
