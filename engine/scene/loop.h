#pragma once
// The main loop and the one loaded scene.
//
// One frame (Frame(dt)):
//   1. Input hooks (platform events: pointer, keys, text, pause/resume, quit).
//   2. MainThreadQueue drained: completed HTTP requests run their callbacks here.
//   3. OnStart of components that became active since the last frame.
//   4. OnFrame of active components in creation order; then frame tasks waiting on a
//      frame, on seconds, on a condition or on another task resume.
//   5. Late hooks ordered before OnLateFrame (tweens), OnLateFrame, then late hooks
//      ordered after it (the layout pass).
//   6. Render hooks (none in tests and headless runs without a renderer).
//   7. End-of-frame tasks resume; deferred destructions take effect; a requested scene
//      reload happens; memory of destroyed objects is released.
//
// The clock: Frame(dt) is driven by Run() with the real clock in the app, and by
// Advance(seconds) / RunFrames(n) with a fixed step in tests.
//
// Frames on demand: the loop keeps account of whether a frame is needed, and the windowed
// host (engine/platform) asks NextFrameDemand() after every frame; when no frame is wanted it
// sleeps on the platform's event wait until an event, a posted completion or the next
// deadline, and draws nothing. Whoever steps frames itself (tests, the test driver, headless
// tours, the session command) is free to ignore it: every frame still runs all seven steps.
// A frame is wanted at once when:
//   - the picture was marked dirty (MarkDirty) after the last frame's render step, or
//     between frames (the windowed host marks it for every SDL event: input, expose,
//     resize, focus), or input was pushed to engine::Input since the last frame began;
//   - RequestFrame() was called (continuous sources: a playing tween, an animator, a colour
//     fade; they ask again in every frame they still run);
//   - a frame task waits on the next frame, the end of a frame, a condition (while it is
//     pending) or an ended task, or work is posted to the MainThreadQueue;
//   - the last frame marked the picture dirty before its render step: one more frame runs so
//     that hooks earlier in the frame order see what later ones changed (a "settling" frame;
//     it draws only when something changes again);
// and at a given time (NextFrameDemand().at, on the Time::time() scale) for a Seconds wait
// or RequestFrameAt (the caret's next blink): not before.
// A frame draws (FrameDraws(), read by the host's render step) when it was marked dirty
// before its render step, or handled input, drained completions, resumed a task, was
// requested (RequestFrame, a reached RequestFrameAt) or follows a mark made after the last
// render; settling frames and frames that only poll a condition draw nothing.
//
// Scene loading: LoadScene(builder) unloads the current scene (objects not kept across
// scenes are destroyed at once, tasks on them stop, onSceneUnloaded is raised), then runs
// the builder. Objects the builder creates are not active in the hierarchy until it
// returns; then every component of the new scene gets OnCreate, then OnActivate (so a
// builder sets configured fields after AddComponent and before any hook runs).
// ReloadScene() replays the same builder; kept objects survive and get no hooks.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/frame_task.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"

namespace engine {

enum class FrameStep { Input = 1, Completions = 2, Start = 3, Frame = 4, Late = 5, Render = 6, EndOfFrame = 7 };

class Loop {
 public:
  Loop();
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // The loop of this process (the most recently constructed live one).
  static Loop* Current();

  // ---- scene ----
  using SceneBuilder = std::function<void(Loop&)>;
  void LoadScene(SceneBuilder builder);
  void ReloadScene();
  void RequestReloadScene();  // takes effect at step 7
  void UnloadScene();
  bool IsBuildingScene() const { return building_; }
  Event<> onSceneUnloaded;
  Event<> onSceneLoaded;

  // A new root (parent nullptr) or child. Active by default.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr, bool active = true);
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  const std::vector<std::unique_ptr<SceneObject>>& KeptRoots() const { return kept_; }

  // First object (kept roots, then scene roots, depth first) whose name path ends with
  // `path`. activeOnly: only objects active in the hierarchy.
  SceneObject* Find(std::string_view path, bool activeOnly = false) const;

  // Live components of type T (base classes and interfaces match), in the order
  // kept objects first, then the scene, depth first. "Live" = not destroyed and not marked
  // for destruction; without includeInactive only objects active in the hierarchy count.
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    auto visit = [&](const SceneObject& o) {
      if (!o.IsLive()) return false;
      if (!includeInactive && !o.ActiveInHierarchy()) return false;
      for (auto* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    };
    for (auto& r : kept_) r->VisitSubtree(visit);
    for (auto& r : roots_) r->VisitSubtree(visit);
    return out;
  }
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DestroyNow(SceneObject* object);
  void DestroyNow(Component* component);

  // Copies a live subtree under parent (nullptr: a scene root). Components are copied with
  // their configured values; Refs inside the subtree point at the copies, Refs outside are
  // kept. When the copy is active, all its components get OnCreate, then OnActivate, before
  // this returns; OnStart comes before their first frame.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);
  // Builds a subtree with a recipe, away from the scene, then moves it under parent: the
  // recipe's components get their hooks only once it is in place (create, then activate).
  SceneObject* Instantiate(const std::function<SceneObject*(SceneObject* staging)>& recipe,
                           SceneObject* parent);

  // ---- frames ----
  // idleSeconds: time the host slept on purpose because no frame was wanted. It is added to
  // deltaTime unclamped (MaxDeltaTime limits only the busy part), so a Seconds wait the host
  // slept out ends in the frame that follows; after an app resume the clamp holds for all.
  void Frame(double dt, double idleSeconds = 0);
  // Runs frames with a fixed step until `seconds` have passed (the last step is shortened
  // so the loop lands exactly on the total).
  void Advance(double seconds, double step = 1.0 / 60.0);
  void RunFrames(int count, double step = 1.0 / 60.0);
  // Runs until keepGoing() is false or a quit is requested.
  void Run(Clock& clock, const std::function<bool()>& keepGoing = {});

  void SetAppPaused(bool paused);
  bool AppPaused() const { return paused_; }
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Hooks run at a step. In step Late, order < 0 runs before OnLateFrame, order >= 0 after.
  int AddStepHook(FrameStep step, std::function<void()> hook, int order = 0);
  void RemoveStepHook(int id);

  // ---- frames on demand (see the top of this file) ----
  // The one path by which a change of the picture reaches the loop: the setters of Graphic,
  // Text, Transform and Canvas, the activation and deactivation of components, the caret's
  // blink and the colour fades all call it (engine/ui's MarkDirty(object) forwards here).
  // Marked before this frame's render step, this frame draws it (and a settling frame
  // follows); marked later or between frames, the next frame is wanted and draws.
  // `object` is what changed (nullptr: unknown, the whole screen).
  void MarkDirty(const SceneObject* object = nullptr);
  // The next frame is wanted and draws; continuous sources call it in every frame they run.
  void RequestFrame() { requested_ = true; }
  // A frame is wanted once TimeNow() reaches `time` (not before); it draws. The request
  // holds until the next frame runs (whatever its cause): a source that still needs a later
  // frame asks again in every frame (the caret does in OnFrame), so a stale one never wakes.
  void RequestFrameAt(double time);
  struct FrameDemand {
    bool now = false;  // a frame is wanted at once
    double at = 0;     // else the earliest time (Time::time() scale) one is; +inf: none
  };
  FrameDemand NextFrameDemand() const;
  // Whether the frame being run (from its render step on) or the last one draws.
  bool FrameDraws() const { return frameDraws_; }
  // Marks counted since the loop began (tests, benchmarks).
  uint64_t DirtyMarks() const { return dirtyMarks_; }

  TaskScheduler& Tasks() { return scheduler_; }
  int64_t FrameCount() const { return frame_; }
  double TimeNow() const { return time_; }

 private:
  friend class SceneObject;
  friend class Component;

  void ActivateSubtree(SceneObject* root, const std::vector<SceneObject*>& changed);
  void DeactivateObjects(const std::vector<SceneObject*>& changed);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void QueueStart(Component* c);
  void Forget(Component* c);
  void MergePending();
  void RunHooks(FrameStep step, bool beforeBuiltin);
  void FlushGraveyard();
  void DestroyAll(std::vector<std::unique_ptr<SceneObject>>& roots);
  SceneObject* CloneTree(const SceneObject& src, SceneObject* parent, detail::CloneContext& ctx);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> kept_;
  std::vector<std::unique_ptr<SceneObject>> staging_;  // roots being built by a scene builder
  std::vector<std::unique_ptr<SceneObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  std::vector<Component*> frameList_;   // sorted by creation serial; may hold nulls
  std::vector<Component*> pendingAdd_;
  std::vector<Component*> startQueue_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  struct Hook {
    int id;
    FrameStep step;
    int order;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  SceneBuilder builder_;
  bool building_ = false;
  bool reloadRequested_ = false;
  bool paused_ = false;
  bool clampNextFrame_ = false;
  bool quitRequested_ = false;
  // Frames on demand.
  bool beforeRender_ = false;   // inside a frame, before its render step
  bool pendingDraw_ = false;    // marked after the last render: the next frame draws
  bool requested_ = false;      // RequestFrame since the last frame began
  bool drawWanted_ = false;     // this frame draws (decided up to the render step)
  bool frameDraws_ = false;
  bool settle_ = false;         // the last frame was marked dirty before its render step
  uint64_t dirtyMarks_ = 0;
  std::vector<double> deadlines_;
  uint64_t inputSeen_ = 0;      // Input::PushCount() when the last frame began
  int64_t frame_ = 0;
  double time_ = 0;
  uint64_t nextSerial_ = 1;
  TaskScheduler scheduler_;
  Loop* previous_ = nullptr;
};

// The loaded scene as components see it (the current loop's).
struct Scene {
  static SceneObject* Find(std::string_view path, bool activeOnly = false) {
    return Loop::Current()->Find(path, activeOnly);
  }
  template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Loop::Current()->FindObjectsOfType<T>(includeInactive);
  }
  template <class T> static T* FindObjectOfType(bool includeInactive = false) {
    return Loop::Current()->FindObjectOfType<T>(includeInactive);
  }
};

// Shorthands on the current loop.
inline void Destroy(SceneObject* o) { Loop::Current()->Destroy(o); }
inline void Destroy(Component* c) { Loop::Current()->Destroy(c); }
inline void DestroyNow(SceneObject* o) { Loop::Current()->DestroyNow(o); }
inline void DestroyNow(Component* c) { Loop::Current()->DestroyNow(c); }
// Marks what `object` shows as changed, on the object's own loop (Loop::MarkDirty). The
// setters of engine/ui call this and nothing else when the picture changes.
inline void MarkDirty(const SceneObject* object) {
  if (object) object->OwnerLoop().MarkDirty(object);
}
inline SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
  return Loop::Current()->Instantiate(original, parent);
}

}  // namespace engine
