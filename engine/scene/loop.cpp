/*
 * Runs a scene frame by frame. Parents and the root lists own objects, while the start queue, the
 * pending list and the sorted frame list reach components by raw pointer. Activation enters a
 * component in the first two; Frame then starts it, merges it into the frame list and calls its
 * hooks. Destruction takes it out of those lists and parks its memory in a graveyard until the end
 * of the frame, so a hook may destroy objects, even its own, during a walk.
 */
#include "engine/scene/loop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/static_resets.h"

namespace engine {

namespace {
Loop*& CurrentLoop() {
  static Loop* current = nullptr;
  return current;
}
}  // namespace

Loop* Loop::Current() { return CurrentLoop(); }

// The new loop becomes current and remembers the one before, which the destructor puts back. Time
// and the main thread queue are process-wide, so they start afresh for an older loop too; that
// loop writes its own time again in its next Frame.
Loop::Loop() {
  previous_ = CurrentLoop();
  CurrentLoop() = this;
  TaskScheduler::Current() = &scheduler_;
  Time::Current() = {};
  MainThreadQueue::Clear();
  StaticResets::RunAll();
}

Loop::~Loop() {
  DestroyAll(roots_);
  DestroyAll(staging_);
  DestroyAll(kept_);
  // Tasks stop after the objects are gone, so OnDeactivate and OnDestroyed hooks still find a
  // working scheduler. The graveyard is emptied while this loop is still current, for destructors
  // that look it up.
  scheduler_.StopAll();
  FlushGraveyard();
  if (CurrentLoop() == this) CurrentLoop() = previous_;
  if (TaskScheduler::Current() == &scheduler_)
    TaskScheduler::Current() = previous_ ? &previous_->scheduler_ : nullptr;
}

// Ends only because DestroyNow detaches the root from this list; a root that a hook adds meanwhile
// is destroyed too.
void Loop::DestroyAll(std::vector<std::unique_ptr<SceneObject>>& roots) {
  while (!roots.empty()) DestroyNow(roots.back().get());
}

// ---- objects ---------------------------------------------------------------

SceneObject* Loop::CreateObject(std::string name, SceneObject* parent, bool active) {
  std::unique_ptr<SceneObject> o(new SceneObject(this, std::move(name)));
  SceneObject* raw = o.get();
  raw->activeSelf_ = active;
  if (parent) {
    raw->parent_ = parent;
    raw->inScene_ = parent->inScene_;
    // Under an inactive parent the object stays inactive even with active true; activeSelf_ keeps
    // the wish until the parent becomes active.
    raw->activeInHierarchy_ = active && parent->activeInHierarchy_;
    parent->children_.push_back(std::move(o));
    for (auto& c : parent->components_)
      if (!c->destroyed_) c->OnChildrenChanged();
  } else if (building_) {
    // Roots made by a scene builder wait in staging_, out of the scene, until LoadScene moves them
    // and runs their hooks in one go.
    raw->inScene_ = false;
    staging_.push_back(std::move(o));
  } else {
    raw->inScene_ = true;
    raw->activeInHierarchy_ = active;
    roots_.push_back(std::move(o));
  }
  return raw;
}

SceneObject* Loop::Find(std::string_view path, bool activeOnly) const {
  SceneObject* found = nullptr;
  auto visit = [&](const SceneObject& o) {
    // Once found is set, later visits return at once, so the first match in visiting order wins.
    if (found || o.destroyed_) return false;
    if (activeOnly && !o.ActiveInHierarchy()) return false;
    if (NamePathEndsWith(o, path)) found = const_cast<SceneObject*>(&o);
    return !found;
  };
  for (auto& r : kept_) {
    r->VisitSubtree(visit);
    if (found) return found;
  }
  for (auto& r : roots_) {
    r->VisitSubtree(visit);
    if (found) return found;
  }
  return nullptr;
}

// ---- activation ------------------------------------------------------------

void Loop::ActivateSubtree(SceneObject*, const std::vector<SceneObject*>& changed) {
  // Gathered before any hook runs, because a hook may add or remove components and change the
  // vectors being walked. A component destroyed meanwhile stays in the graveyard, so its pointer
  // can still be tested for destroyed_.
  std::vector<Component*> comps;
  for (auto* o : changed)
    for (auto& c : o->components_) comps.push_back(c.get());
  // Phase 1: creation hooks of components never created.
  for (auto* c : comps)
    if (!c->destroyed_ && !c->created_ && c->owner_->activeInHierarchy_) {
      // Set before the hook, so that an activation triggered from inside OnCreate does not call it
      // a second time.
      c->created_ = true;
      c->OnCreate();
    }
  // Phase 2: activation hooks, for those still active and enabled.
  for (auto* c : comps)
    if (c->created_ && c->IsActiveAndEnabled()) ActivateComponent(c);
}

void Loop::DeactivateObjects(const std::vector<SceneObject*>& changed) {
  std::vector<Component*> comps;
  for (auto* o : changed)
    for (auto& c : o->components_) comps.push_back(c.get());
  for (auto* c : comps) {
    if (c->destroyed_) continue;
    DeactivateComponent(c);
    // Also reaches disabled components, whose tasks kept running while their object was active.
    c->StopOwnedTasks();
  }
}

void Loop::ActivateComponent(Component* c) {
  // A component that a phase 1 hook already activated gets no second OnActivate in phase 2.
  if (c->activeNow_ || c->destroyed_) return;
  c->activeNow_ = true;
  MarkDirty(c->owner_);
  // A component disabled and enabled again before the next merge still has its slot in the frame
  // list; a second entry would call OnFrame twice per frame.
  if (!c->inFrameList_ && !c->inPending_) {
    c->inPending_ = true;
    pendingAdd_.push_back(c);
  }
  if (!c->started_) QueueStart(c);
  c->OnActivate();
}

void Loop::DeactivateComponent(Component* c) {
  if (!c->activeNow_) return;
  c->activeNow_ = false;
  MarkDirty(c->owner_);
  c->OnDeactivate();
}

void Loop::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

namespace {
using FrameEntry = Component*;
}

void Loop::Forget(Component* c) {
  if (c->inFrameList_) {
    auto it = std::find(frameList_.begin(), frameList_.end(), c);
    // The slot is nulled, not erased: Frame walks this list by index up to a size read beforehand,
    // and erasing would shift a component past its turn. MergePending removes the nulls.
    if (it != frameList_.end()) *it = nullptr;
    c->inFrameList_ = false;
  }
  if (c->inPending_) {
    std::erase(pendingAdd_, c);
    c->inPending_ = false;
  }
  if (c->startQueued_) {
    std::erase(startQueue_, c);
    c->startQueued_ = false;
  }
  std::erase(destroyComponentQueue_, c);
}

void Loop::MergePending() {
  // Drop entries that are gone or inactive.
  std::erase_if(frameList_, [](Component* c) {
    if (!c) return true;
    if (!c->activeNow_) {
      // Cleared so that ActivateComponent can queue the component again later.
      c->inFrameList_ = false;
      return true;
    }
    return false;
  });
  if (pendingAdd_.empty()) return;
  std::vector<Component*> adds;
  adds.swap(pendingAdd_);
  for (auto* c : adds) {
    c->inPending_ = false;
    if (!c->activeNow_ || c->destroyed_) continue;
    c->inFrameList_ = true;
    frameList_.push_back(c);
  }
  // Restores creation order after late arrivals: a component with serial 3 that is enabled after
  // serial 7 was merged still runs before it.
  std::sort(frameList_.begin(), frameList_.end(),
            [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
}

// ---- destruction -----------------------------------------------------------

void Loop::Destroy(SceneObject* object) {
  if (!object || object->IsDestroying()) return;
  // Only marks and queues; the object's components keep getting frame calls until step 7 hands it
  // to DestroyNow.
  object->pendingDestroy_ = true;
  destroyQueue_.push_back(object);
}

void Loop::Destroy(Component* component) {
  if (!component || component->destroyed_ || component->pendingDestroy_) return;
  component->pendingDestroy_ = true;
  destroyComponentQueue_.push_back(component);
}

void Loop::DestroyNow(SceneObject* object) {
  if (!object || object->destroyed_) return;
  std::vector<SceneObject*> subtree;
  object->VisitSubtree([&](const SceneObject& o) {
    subtree.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  std::vector<Component*> comps;
  for (auto* o : subtree) {
    o->pendingDestroy_ = true;
    for (auto& c : o->components_) comps.push_back(c.get());
  }
  // Each stage is a pass over the whole subtree, so all the gathered components are deactivated
  // and have lost their tasks before the first OnDestroyed. destroyed_ is tested again in each
  // pass because a hook may have destroyed one of them itself.
  for (auto* c : comps)
    if (!c->destroyed_) DeactivateComponent(c);
  for (auto* c : comps)
    if (!c->destroyed_) c->StopOwnedTasks();
  for (auto* c : comps) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->created_) c->OnDestroyed();
  }
  for (auto* c : comps) {
    Forget(c);
    c->MarkDestroyed();
  }
  for (auto* o : subtree) {
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
    o->MarkDestroyed();
    // An object queued by Destroy may die earlier with an ancestor; its entry must go before its
    // memory does.
    std::erase(destroyQueue_, o);
  }
  auto self = object->DetachFromParent();
  // Only the top object changes hands; its descendants stay owned by their parents and are freed
  // with it.
  if (self) graveyardObjects_.push_back(std::move(self));
}

void Loop::DestroyNow(Component* c) {
  if (!c || c->destroyed_) return;
  DeactivateComponent(c);
  c->StopOwnedTasks();
  c->destroyed_ = true;
  if (c->created_) c->OnDestroyed();
  Forget(c);
  c->MarkDestroyed();
  if (auto* owner = c->owner_) {
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == c) {
        // Parked, not freed, since c may be the component whose hook is running right now.
        graveyardComponents_.push_back(std::move(*it));
        list.erase(it);
        break;
      }
  }
}

void Loop::FlushGraveyard() {
  // Destructors may destroy more; loop until quiet.
  while (!graveyardObjects_.empty() || !graveyardComponents_.empty()) {
    // Moved to locals so that a destructor calling DestroyNow appends to the member vectors, not
    // to the ones being emptied.
    auto objects = std::move(graveyardObjects_);
    auto comps = std::move(graveyardComponents_);
    graveyardObjects_.clear();
    graveyardComponents_.clear();
    comps.clear();
    objects.clear();
  }
}

// ---- copying ---------------------------------------------------------------

SceneObject* Loop::CloneTree(const SceneObject& src, SceneObject* parent, detail::CloneContext& ctx) {
  std::unique_ptr<SceneObject> o(new SceneObject(this, src.name_));
  SceneObject* raw = o.get();
  raw->activeSelf_ = src.activeSelf_;
  // Originals map to their copies, objects and components alike, so Instantiate can redirect
  // references inside the subtree.
  ctx.map[&src] = raw;
  for (auto& c : src.components_) {
    if (c->destroyed_ || c->pendingDestroy_) continue;
    auto copy = c->Clone();
    if (!copy) {
      Log::Warning(std::string("Instantiate: a component cannot be copied: ") + c->TypeName());
      continue;
    }
    ctx.map[c.get()] = copy.get();
    copy->owner_ = raw;
    // Copies take new serials, so they run after the components that already exist, a parent's
    // before its children's.
    copy->serial_ = nextSerial_++;
    raw->components_.push_back(std::move(copy));
  }
  for (auto& child : src.children_) {
    if (child->destroyed_ || child->pendingDestroy_) continue;
    CloneTree(*child, raw, ctx);
  }
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    staging_.push_back(std::move(o));
  }
  return raw;
}

SceneObject* Loop::Instantiate(const SceneObject& original, SceneObject* parent) {
  if (original.destroyed_) return nullptr;
  detail::CloneContext ctx;
  auto* previous = detail::CloneContext::Current();
  // References are gathered in ctx.refs while ctx is current, during the Clone calls. The previous
  // context is put back afterwards, so a nested Instantiate does not displace the outer one.
  detail::CloneContext::Current() = &ctx;
  SceneObject* copy = CloneTree(original, nullptr, ctx);
  detail::CloneContext::Current() = previous;
  // Done once the whole tree is copied, because a reference may point at an object cloned later
  // than its holder.
  for (auto* ref : ctx.refs) {
    auto it = ctx.map.find(ref->TargetObject());
    if (it != ctx.map.end()) ref->Retarget(it->second);
  }
  // The copy sits in staging_ (not in the scene); placing it runs the hooks.
  copy->SetParent(parent, false);
  return copy;
}

SceneObject* Loop::Instantiate(const std::function<SceneObject*(SceneObject*)>& recipe, SceneObject* parent) {
  // The holder is in no root list and is not active, so components added under it get no hooks
  // yet. Only a direct child of it is moved to parent; whatever the recipe leaves behind is
  // destroyed before returning.
  std::unique_ptr<SceneObject> holder(new SceneObject(this, "__staging"));
  holder->inScene_ = false;
  SceneObject* built = recipe(holder.get());
  if (built && built->parent_ == holder.get()) {
    built->SetParent(parent, false);
  } else if (built) {
    Log::Warning("Instantiate: the recipe must build its object under the staging parent");
  }
  while (!holder->children_.empty()) DestroyNow(holder->children_.back().get());
  return built;
}

// ---- scenes ----------------------------------------------------------------

void Loop::UnloadScene() {
  DestroyAll(roots_);
  DestroyAll(staging_);
  destroyQueue_.clear();
  onSceneUnloaded.Raise();
}

void Loop::LoadScene(SceneBuilder builder) {
  // Loading into a loop with no builder and no scene roots skips the unload, so onSceneUnloaded is
  // not raised then.
  if (builder_ || !roots_.empty()) UnloadScene();
  builder_ = std::move(builder);
  building_ = true;
  builder_(*this);
  building_ = false;
  std::vector<SceneObject*> changed;
  std::vector<SceneObject*> newRoots;
  for (auto& r : staging_) newRoots.push_back(r.get());
  for (auto& r : staging_) roots_.push_back(std::move(r));
  staging_.clear();
  for (auto* r : newRoots) {
    r->VisitSubtree([](const SceneObject& o) {
      const_cast<SceneObject&>(o).inScene_ = true;
      return true;
    });
    r->RecomputeActive(true, changed);
  }
  // One call for all roots, after each is marked in the scene and active: a hook can find objects
  // of any new root, and OnCreate reaches the whole scene before the first OnActivate.
  if (!changed.empty()) ActivateSubtree(nullptr, changed);
  onSceneLoaded.Raise();
}

void Loop::ReloadScene() {
  reloadRequested_ = false;
  if (!builder_) return;
  // A copy, because LoadScene still tests builder_ to decide whether to unload.
  auto builder = builder_;
  LoadScene(std::move(builder));
}

void Loop::RequestReloadScene() { reloadRequested_ = true; }

// ---- frames ----------------------------------------------------------------

int Loop::AddStepHook(FrameStep step, std::function<void()> hook, int order) {
  int id = nextHookId_++;
  hooks_.push_back({id, step, order, std::move(hook)});
  // Stable, so hooks with equal order run in the order they were added.
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  return id;
}

void Loop::RemoveStepHook(int id) {
  // Only empties the function, so removing a hook from within a hook does not shift the entries
  // RunHooks is indexing; RunHooks erases the empty ones after its walk.
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void Loop::RunHooks(FrameStep step, bool beforeBuiltin) {
  size_t n = hooks_.size();
  for (size_t i = 0; i < n && i < hooks_.size(); ++i) {
    auto& h = hooks_[i];
    if (h.step != step || !h.fn) continue;
    // Late hooks run in two passes: order -1 passes this test only when beforeBuiltin is true,
    // order 0 only when it is false. Other steps ignore the flag.
    if (step == FrameStep::Late && (h.order < 0) != beforeBuiltin) continue;
    auto fn = h.fn;  // the hook may add or remove hooks
    fn();
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Loop::MarkDirty(const SceneObject*) {
  ++dirtyMarks_;
  if (beforeRender_) drawWanted_ = true, settle_ = true;
  else pendingDraw_ = true;
}

void Loop::RequestFrameAt(double time) {
  if (!std::isfinite(time)) return;
  // Times closer than 1e-9 count as one request, so repeated calls do not grow the list.
  for (double d : deadlines_)
    if (std::fabs(d - time) < 1e-9) return;
  deadlines_.push_back(time);
}

Loop::FrameDemand Loop::NextFrameDemand() const {
  FrameDemand d;
  auto tasks = scheduler_.NextDemand();
  d.at = tasks.deadline;
  for (double t : deadlines_) d.at = std::min(d.at, t);
  // A deadline up to 1e-6 ahead counts as due, the same tolerance as in Frame: with time_ at 2.0,
  // a deadline of 2.0000005 sets now.
  d.now = pendingDraw_ || requested_ || settle_ || tasks.wantsFrame || MainThreadQueue::HasPending() ||
          Input::PushCount() != inputSeen_ || d.at <= time_ + 1e-6;
  return d;
}

void Loop::Frame(double dt, double idleSeconds) {
  // Written as a negated comparison so that NaN becomes 0 as well as negative values.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  if (!(idleSeconds >= 0) || !std::isfinite(idleSeconds)) idleSeconds = 0;
  if (clampNextFrame_) {
    // After a resume the idle time is folded in before the clamp, so a long pause cannot reach
    // deltaTime.
    dt = std::min(dt + idleSeconds, Time::ResumeDeltaTime);
    idleSeconds = 0;
    clampNextFrame_ = false;
  }
  // If MaxDeltaTime were 0.1, a dt of 0.5 with 3 seconds idle would advance time by 3.1.
  dt = std::min(dt, Time::MaxDeltaTime) + idleSeconds;
  ++frame_;
  time_ += dt;
  Time::Current() = {dt, time_, frame_};
  // Set in each frame, as several live loops may be stepped in turn.
  CurrentLoop() = this;
  TaskScheduler::Current() = &scheduler_;
  scheduler_.BeginFrame(frame_, time_);
  // What this frame owes the picture: marks since the last render, requests, deadlines reached.
  drawWanted_ = pendingDraw_ || requested_;
  pendingDraw_ = requested_ = settle_ = false;
  // Deadlines hold for one frame: whoever still needs one asks again in the frame it runs.
  for (double t : deadlines_)
    if (t <= time_ + 1e-6) drawWanted_ = true;
  deadlines_.clear();
  beforeRender_ = true;
  const uint64_t resumes = scheduler_.ResumeCount();

  // 1. input (events pushed before this frame or by the host in this step are this frame's)
  RunHooks(FrameStep::Input, false);
  // Compared after the input hooks, so events they push count for this frame; later pushes make
  // NextFrameDemand ask for another.
  if (Input::PushCount() != inputSeen_) drawWanted_ = true;
  inputSeen_ = Input::PushCount();
  // 2. completions
  if (MainThreadQueue::Drain() > 0) drawWanted_ = true;
  RunHooks(FrameStep::Completions, false);
  // 3. starts (components activated by a start start in the same step)
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    // Cleared for the whole batch before the first OnStart: a component skipped below as disabled
    // can then queue again if a later OnStart enables it. started_ stops a second OnStart.
    for (auto* c : batch) c->startQueued_ = false;
    for (auto* c : batch) {
      if (c->destroyed_ || c->started_) continue;
      if (!c->IsActiveAndEnabled()) continue;  // queued again when next activated
      c->started_ = true;
      c->OnStart();
    }
  }
  RunHooks(FrameStep::Start, false);
  // 4. frame
  MergePending();
  // The list does not grow during the walk, as activations go to pendingAdd_.
  for (size_t i = 0, n = frameList_.size(); i < n; ++i) {
    Component* c = frameList_[i];
    if (c && c->activeNow_ && c->started_ && !c->destroyed_) c->OnFrame();
  }
  scheduler_.RunFrameStep();
  RunHooks(FrameStep::Frame, false);
  // 5. late: tweens (hooks before), OnLateFrame, layout (hooks after)
  RunHooks(FrameStep::Late, true);
  // Brings in components activated during step 4. A new one is held back by the started_ test,
  // while a started one that was enabled again gets OnLateFrame in this frame.
  MergePending();
  for (size_t i = 0, n = frameList_.size(); i < n; ++i) {
    Component* c = frameList_[i];
    if (c && c->activeNow_ && c->started_ && !c->destroyed_) c->OnLateFrame();
  }
  RunHooks(FrameStep::Late, false);
  // 6. render
  if (scheduler_.ResumeCount() != resumes) drawWanted_ = true;
  frameDraws_ = drawWanted_;
  // The decision to draw is now fixed; marks from here on count for the next frame.
  beforeRender_ = false;
  RunHooks(FrameStep::Render, false);
  // 7. end of frame
  const uint64_t resumesBeforeEnd = scheduler_.ResumeCount();
  scheduler_.RunEndOfFrameStep();
  // These tasks resumed after the render step, so what they changed needs the next frame to show.
  if (scheduler_.ResumeCount() != resumesBeforeEnd) pendingDraw_ = true;
  // Repeats because OnDestroyed may queue more. An object that already died with an earlier entry
  // is still in the graveyard, and DestroyNow returns on its destroyed_ flag.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto* o : objects) DestroyNow(o);
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto* c : comps) DestroyNow(c);
  }
  RunHooks(FrameStep::EndOfFrame, false);
  if (reloadRequested_) ReloadScene();
  MergePending();
  // Last, when the frame's walks are over and the lists hold no pointers to the dead.
  FlushGraveyard();
}

void Loop::Advance(double seconds, double step) {
  if (step <= 0) step = 1.0 / 60.0;
  double target = time_ + seconds;
  // Tests the clock instead of counting steps, since Frame may clamp a large step. For 0.05
  // seconds at a step of 0.02 the frames take 0.02, 0.02 and 0.01; the 1e-9 margin avoids an extra
  // frame for a rounding remainder.
  while (time_ + 1e-9 < target) {
    double dt = std::min(step, target - time_);
    Frame(dt);
  }
}

void Loop::RunFrames(int count, double step) {
  for (int i = 0; i < count; ++i) Frame(step);
}

void Loop::Run(Clock& clock, const std::function<bool()>& keepGoing) {
  while (!quitRequested_ && (!keepGoing || keepGoing())) Frame(clock.Step());
}

void Loop::SetAppPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (!paused) clampNextFrame_ = true;
  std::vector<Component*> targets;
  for (auto* c : frameList_)
    if (c) targets.push_back(c);
  // Components activated since the last merge are active too but not yet in the frame list; the
  // sort puts both groups in creation order.
  for (auto* c : pendingAdd_) targets.push_back(c);
  std::sort(targets.begin(), targets.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  for (auto* c : targets)
    if (!c->destroyed_ && c->activeNow_) c->OnAppPause(paused);
}

}  // namespace engine
