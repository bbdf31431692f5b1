/*
 * Keeps one state per loop with the marked roots and the watched components, and rebuilds layouts
 * from a late frame hook. Each pass turns changed signatures into marks, rebuilds the marked roots
 * from the top down, then records the new signatures. Rebuild runs Calculate and Control for the
 * horizontal axis before the vertical one, since heights may depend on final widths. The
 * rebuilding counter makes MarkForRebuild ignore the size changes the rebuild itself causes.
 */
#include "engine/ui/layout/layout_rebuilder.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/static_resets.h"
#include "engine/scene/loop.h"
#include "engine/ui/layout/layout_behaviour.h"
#include "engine/ui/layout_source.h"
#include "engine/ui/transform.h"

namespace engine::ui {
namespace {

struct State {
  std::vector<Ref<Transform>> dirty;
  std::vector<LayoutBehaviour*> watched;  // active and enabled; removed on deactivation
  // A counter rather than a flag, so an immediate rebuild started during a pass does not end the
  // guard early.
  int rebuilding = 0;
  int lastPassCount = 0;
  void Pass();
};

std::map<Loop*, std::shared_ptr<State>>& Registry() {
  static std::map<Loop*, std::shared_ptr<State>> registry;
  // The initialiser runs once, so the reset callback is registered a single time however often the
  // registry is read.
  static bool resetAdded = [] {
    StaticResets::Add([] { Registry().clear(); });
    return true;
  }();
  (void)resetAdded;
  return registry;
}

State& Of(Loop& loop) {
  auto& registry = Registry();
  auto it = registry.find(&loop);
  if (it != registry.end()) return *it->second;
  auto state = std::make_shared<State>();
  // The hook holds only a weak reference: once the registry is cleared the state dies and the hook
  // does nothing.
  std::weak_ptr<State> weak = state;
  loop.AddStepHook(
      FrameStep::Late,
      [weak] {
        if (auto s = weak.lock()) s->Pass();
      },
      LayoutRebuilder::HookOrder);
  registry[&loop] = state;
  return *state;
}

// The owner's loop comes first; the current loop is the fallback for a null or ownerless
// component.
State* StateFor(const Component* c) {
  if (c && c->Owner()) return &Of(c->Owner()->OwnerLoop());
  if (Loop* loop = Loop::Current()) return &Of(*loop);
  return nullptr;
}

// An object that is not a Component has no enabled state and counts as live.
template <class T> bool Live(const T* c) {
  auto* comp = dynamic_cast<const Component*>(c);
  return !comp || comp->IsActiveAndEnabled();
}

bool HasLayoutGroup(const Transform* t) {
  if (!t || !t->Owner()) return false;
  for (auto* g : t->Owner()->GetComponents<ILayoutGroup>())
    if (Live(g)) return true;
  return false;
}

void Calculate(Transform* t, int axis) {
  SceneObject* o = t->Owner();
  if (!o->ActiveInHierarchy()) return;
  // Children go first because a group's totals are built from its children's sizes.
  for (auto* child : t->ChildTransforms()) Calculate(child, axis);
  for (auto* s : o->GetComponents<ILayoutSource>()) {
    if (!Live(s)) continue;
    if (axis == 0)
      s->CalculateLayoutInputHorizontal();
    else
      s->CalculateLayoutInputVertical();
  }
}

void Control(Transform* t, int axis) {
  SceneObject* o = t->Owner();
  if (!o->ActiveInHierarchy()) return;
  auto controllers = o->GetComponents<ILayoutController>();
  auto run = [&](ILayoutController* c) {
    if (axis == 0)
      c->SetLayoutHorizontal();
    else
      c->SetLayoutVertical();
  };
  // Self controllers run first so that the group on the same object places its children within the
  // size just set.
  for (auto* c : controllers)
    if (Live(c) && dynamic_cast<ILayoutSelfController*>(c)) run(c);
  for (auto* c : controllers)
    if (Live(c) && !dynamic_cast<ILayoutSelfController*>(c)) run(c);
  // Children follow their parent, whose group may just have changed their size.
  for (auto* child : t->ChildTransforms()) Control(child, axis);
}

void Rebuild(Transform* root) {
  Calculate(root, 0);
  Control(root, 0);
  Calculate(root, 1);
  Control(root, 1);
}

void RefreshSignatures(State& s) {
  for (auto* b : s.watched) b->lastSignature = b->Signature();
}

int Depth(const SceneObject* o) {
  int d = 0;
  for (; o; o = o->Parent()) ++d;
  return d;
}

void State::Pass() {
  // Watched components whose inputs changed since the last pass.
  for (auto* b : watched)
    if (b->Signature() != b->lastSignature)
      if (auto* t = b->GetTransform()) LayoutRebuilder::MarkForRebuild(t);
  lastPassCount = 0;
  if (!dirty.empty()) {
    std::vector<Transform*> roots;
    // Marks whose transform is gone or whose object is inactive are dropped, not kept for later.
    for (auto& r : dirty)
      if (r && r->Owner() && r->Owner()->ActiveInHierarchy()) roots.push_back(r.Get());
    dirty.clear();
    // Shallow roots first, so that an outer root is already in done when a root inside it comes
    // up.
    std::sort(roots.begin(), roots.end(),
              [](Transform* a, Transform* b) { return Depth(a->Owner()) < Depth(b->Owner()); });
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    std::vector<Transform*> done;
    ++rebuilding;
    for (auto* r : roots) {
      // Also catches a repeated root, through d == r.
      bool inside = std::any_of(done.begin(), done.end(), [r](Transform* d) {
        return d == r || r->Owner()->IsDescendantOf(d->Owner());
      });
      if (inside) continue;
      Rebuild(r);
      done.push_back(r);
      ++lastPassCount;
    }
    --rebuilding;
  }
  // Taken after the rebuild, so the sizes it has just set do not count as changes in the next
  // pass.
  RefreshSignatures(*this);
}

}  // namespace

void LayoutRebuilder::MarkForRebuild(Transform* t) {
  if (!t || !t->Owner()) return;
  State* s = StateFor(t);
  // Resizing children during a rebuild can call SetDirty through the groups' change handlers;
  // those marks end here.
  if (!s || s->rebuilding) return;
  Transform* root = t;
  // With groups on both parent and grandparent the root is the grandparent; the first ancestor
  // without a live group ends the climb.
  for (Transform* p = t->ParentTransform(); HasLayoutGroup(p); p = p->ParentTransform()) root = p;
  for (auto& r : s->dirty)
    if (r.Get() == root) return;
  s->dirty.emplace_back(root);
  MarkDirty(root->Owner());  // an idle loop runs the pass
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform* t) {
  if (!t || !t->Owner() || !t->Owner()->ActiveInHierarchy()) return;
  State* s = StateFor(t);
  if (s) {
    // Marks inside this subtree are served now.
    std::erase_if(s->dirty, [t](const Ref<Transform>& r) {
      return !r || r.Get() == t || (r->Owner() && r->Owner()->IsDescendantOf(t->Owner()));
    });
    ++s->rebuilding;
  }
  Rebuild(t);
  if (s) {
    --s->rebuilding;
    RefreshSignatures(*s);
  }
}

void LayoutRebuilder::Install(Loop& loop) { Of(loop); }

bool LayoutRebuilder::IsRebuilding() {
  Loop* loop = Loop::Current();
  return loop && Of(*loop).rebuilding > 0;
}

int LayoutRebuilder::LastPassRebuildCount() {
  Loop* loop = Loop::Current();
  return loop ? Of(*loop).lastPassCount : 0;
}

// Adding the same component twice has no effect. Setting the stored signature to 0 makes the next
// pass see a difference for practically any digest.
void LayoutRebuilder::Watch(LayoutBehaviour* b) {
  State* s = StateFor(b);
  if (!s || std::find(s->watched.begin(), s->watched.end(), b) != s->watched.end()) return;
  s->watched.push_back(b);
  b->lastSignature = 0;
}

void LayoutRebuilder::Unwatch(LayoutBehaviour* b) {
  State* s = StateFor(b);
  if (s) std::erase(s->watched, b);
}

}  // namespace engine::ui
