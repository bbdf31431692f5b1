#pragma once
// A node of the scene: a name, an active switch, a parent, children and components.
// An object owns its children and its components. Roots belong to the loop's scene
// (or to the kept set, after KeepAcrossScenes).
//
// Active: SetActive sets the object's own switch; ActiveInHierarchy is true when it and
// every ancestor are active and it is in a loaded scene. Hooks run as component.h says.
//
// Destruction: Destroy marks the object (or component) and its destruction takes effect at
// step 7 of the frame; until then it still runs, but it no longer counts as live for
// FindObjectsOfType and the singleton look-ups. DestroyNow takes effect at once: hooks run,
// references test false and the object leaves the hierarchy before it returns (its memory
// is released at the end of the frame, so a hook that destroys its own object is safe).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Loop;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Root/Child/Leaf".
  std::string Path() const;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroying() const { return pendingDestroy_ || destroyed_; }
  // Live: not destroyed and not marked for destruction.
  bool IsLive() const { return IsAlive() && !IsDestroying(); }

  SceneObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // nullptr parent: becomes a root of the loaded scene. keepWorldPosition is passed on
  // to the components (the UI transform keeps its world rectangle when true).
  void SetParent(SceneObject* parent, bool keepWorldPosition = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsDescendantOf(const SceneObject* ancestor) const;

  // New child (active by default; pass false to create it inactive).
  SceneObject* CreateChild(std::string name, bool active = true);
  // First descendant (depth first, in child order) whose name path ends with `path`
  // ("Panel/Button" matches ".../Panel/Button"). Inactive objects included.
  SceneObject* Find(std::string_view path) const;

  template <class T, class... Args> T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a ready-made component (used by Instantiate and by templates).
  Component* AddComponentInstance(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Matches base classes and interfaces (dynamic_cast). Live components only.
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_ && !c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_ && !c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then ancestors; skips inactive objects unless includeInactive.
  template <class T> T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (includeInactive || o->activeInHierarchy_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Self first, then descendants depth first; skips inactive objects unless includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree([&](const SceneObject& o) {
      if (found) return false;
      if (!includeInactive && !o.activeInHierarchy_) return false;
      found = o.GetComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree([&](const SceneObject& o) {
      if (!includeInactive && !o.activeInHierarchy_) return false;
      for (auto* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }

  // Depth-first pre-order walk; the visitor returns false to skip an object's children.
  void VisitSubtree(const std::function<bool(const SceneObject&)>& visitor) const;

  // Keeps this object (moved to the root) alive through scene unloads and reloads.
  void KeepAcrossScenes();
  bool IsKeptAcrossScenes() const { return kept_; }

  Loop& OwnerLoop() const { return *loop_; }

 private:
  friend class Loop;
  friend class Component;
  SceneObject(Loop* loop, std::string name);

  Component* Attach(std::unique_ptr<Component> c);
  void RecomputeActive(bool parentActive, std::vector<SceneObject*>& changed);
  std::unique_ptr<SceneObject> DetachFromParent();

  Loop* loop_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  bool kept_ = false;
  bool inScene_ = false;  // a root of the scene or kept set, or below one
  uint64_t serial_ = 0;
};

// Whether the object's name path ends with `path` ("Panel/Button" matches ".../Panel/Button").
bool NamePathEndsWith(const SceneObject& object, std::string_view path);

template <class T> T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }

}  // namespace engine
