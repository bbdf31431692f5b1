/*
 * Takes queued input once per frame and delivers it to handler interfaces on scene objects. The
 * system at the back of a shared list runs the step, draining pointer events first and then keys
 * and text for the selected object. Each pointer id keeps an entry that remembers its press, drag
 * and hover between events, so a release or a drag has effect only after a recorded Down. Targets
 * are mostly found by climbing from the hit object to the nearest ancestor that listens, and
 * Execute makes the calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"
#include "engine/ui/raycast.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// Activation order, newest last. Deactivating the newest system hands the role back to the one
// activated before it.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> s;
  return s;
}

template <class I>
std::vector<I*> Handlers(SceneObject* o) {
  std::vector<I*> out;
  if (!o || !o->IsLive()) return out;
  for (auto* h : o->GetComponents<I>()) {
    // The handler interfaces do not derive from Component, so a cross-cast is needed to ask
    // whether the component is enabled.
    auto* c = dynamic_cast<Component*>(h);
    if (c && c->IsActiveAndEnabled()) out.push_back(h);
  }
  return out;
}

// An object whose matching components are all disabled is passed over, so the event reaches an
// ancestor instead.
template <class I>
SceneObject* FindHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->Parent())
    if (!Handlers<I>(o).empty()) return o;
  return nullptr;
}

// Calls f on every live, active and enabled handler of o, re-checking before each call.
template <class I, class F>
void Execute(SceneObject* o, F&& f) {
  if (!o) return;
  Ref<SceneObject> ref(o);
  for (auto* h : Handlers<I>(o)) {
    if (!ref) return;
    auto* c = dynamic_cast<Component*>(h);
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
    f(*h);
  }
}

bool AcceptsAxis(SceneObject* o, bool horizontal) {
  for (auto* h : Handlers<IDragHandler>(o))
    if (horizontal ? h->CanDragHorizontally() : h->CanDragVertically()) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::Current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.back();
}

void EventSystem::OnActivate() {
  auto& s = Systems();
  // Removing first keeps each system in the list once and moves a reactivated one to the back.
  std::erase(s, this);
  s.push_back(this);
  hookId_ = Owner()->OwnerLoop().AddStepHook(
      FrameStep::Input,
      [this] {
        // Several active systems each have a hook; without this test an older one would also drain
        // the shared input queue.
        if (Current() != this) return;
        Input::BeginFrame();
        Process();
      },
      HookOrder);
}

void EventSystem::OnDeactivate() {
  std::erase(Systems(), this);
  if (hookId_) Owner()->OwnerLoop().RemoveStepHook(hookId_);
  hookId_ = 0;
  PointerEventData data;
  // Entries are reset, not erased: this may run from inside a handler that holds one.
  for (auto& [id, p] : pointers_) {
    ExitAll(p, data);
    p = Pointer{};
  }
}

void EventSystem::OnDestroyed() { std::erase(Systems(), this); }

void EventSystem::SetSelected(SceneObject* o) {
  // A select or deselect handler that calls back in here is ignored, which prevents recursion and
  // keeps the two notifications paired.
  if (selecting_) return;
  SceneObject* old = selected_.Get();
  if (old == o) return;
  selecting_ = true;
  // Stored before the handlers run, so OnDeselect already sees the new object through
  // CurrentSelected().
  selected_ = o;
  Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (selected_.Get() == o) Execute<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

bool EventSystem::IsPointerDown(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.down;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.overUi;
}

void EventSystem::Process() {
  // Pointers go first so that a press selecting a field lets it receive text typed in the same
  // frame.
  for (auto& e : Input::TakePointerEvents()) HandlePointer(e);
  HandleKeyboard();
}

void EventSystem::HandleKeyboard() {
  for (auto& e : Input::TakeOrderedEvents()) {
    if (!IsActiveAndEnabled()) return;  // a handler switched the event system off
    // Read again for every event, because the previous one may have moved the selection.
    SceneObject* target = selected_.Get();
    bool live = target && target->ActiveInHierarchy();
    if (e.isText) {
      if (live) Execute<IKeyboardHandler>(target, [&](IKeyboardHandler& h) { h.OnTextInput(e.text); });
      continue;
    }
    if (live) Execute<IKeyboardHandler>(target, [&](IKeyboardHandler& h) { h.OnKey(e.key); });
    // If OnKey changed the selection, the key counts as consumed. With nothing selected both sides
    // are null, so Tab still gets through.
    if (e.key.down && selected_.Get() == target) HandleKey(e.key);
  }
}

void EventSystem::HandleKey(const KeyEvent& k) {
  SceneObject* target = selected_.Get();
  if (k.key == Key::Tab) {
    // An inactive selection is no starting point for navigation, so Tab behaves as if nothing were
    // selected.
    if (target && !target->ActiveInHierarchy()) target = nullptr;
    if (Selectable* next = NextInNavigationOrder(target, k.shift)) SetSelected(next->Owner());
  } else if (k.key == Key::Return && target && target->ActiveInHierarchy()) {
    Execute<ISubmitHandler>(target, [](ISubmitHandler& h) { h.OnSubmit(); });
  }
}

PointerEventData EventSystem::MakeData(const Pointer& p, const PointerEvent& e, Vector2 previous) const {
  PointerEventData d;
  d.pointerId = e.pointerId;
  d.position = {e.x, e.y};
  d.pressPosition = p.pressPosition;
  d.delta = d.position - previous;
  Canvas* c = p.canvas.Get();
  // Without a canvas the scale is 1 and canvas values equal pixels. hitObject and clickCount are
  // left for the caller to fill.
  float scale = c ? c->ScaleFactor() : 1.0f;
  d.canvas = c;
  d.canvasPosition = d.position / scale;
  d.canvasPressPosition = d.pressPosition / scale;
  d.canvasDelta = d.delta / scale;
  d.pressObject = p.press.Get();
  d.dragObject = p.drag.Get();
  d.dragging = p.dragging;
  d.eligibleForClick = p.eligibleForClick;
  return d;
}

void EventSystem::ExitAll(Pointer& p, PointerEventData& data) {
  // The list is moved out before any handler runs, so a nested call finds it empty and sends no
  // second exit.
  auto old = std::move(p.hovered);
  p.hovered.clear();
  for (auto& r : old)
    Execute<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
}

// Compares the old and new ancestor chains and notifies only the difference. Moving from C (in B,
// in A) to D (in A) exits C and B, then enters D; A hears nothing.
void EventSystem::UpdateHover(Pointer& p, SceneObject* hit, PointerEventData& data) {
  std::vector<SceneObject*> chain;
  for (SceneObject* o = hit; o; o = o->Parent()) chain.push_back(o);
  std::vector<SceneObject*> oldChain;
  for (auto& r : p.hovered)
    if (r) oldChain.push_back(r.Get());
  p.hovered.clear();
  for (auto* o : chain) p.hovered.emplace_back(o);
  for (auto* o : oldChain)
    if (std::find(chain.begin(), chain.end(), o) == chain.end())
      Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  for (auto* o : chain)
    if (std::find(oldChain.begin(), oldChain.end(), o) == oldChain.end())
      Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::HandlePointer(const PointerEvent& e) {
  Pointer& p = pointers_[e.pointerId];
  Vector2 previous = p.position;
  p.position = {e.x, e.y};
  auto hit = RaycastTop(p.position);
  SceneObject* hitObject = hit ? hit->object : nullptr;
  p.overUi = hitObject != nullptr;
  // While pressed, the canvas of the press is kept, so the scale stays the same even if the
  // pointer drags over another canvas.
  if (!p.down && hit) p.canvas = hit->canvas;

  switch (e.phase) {
    case PointerPhase::Down: {
      if (p.down) return;  // a second down without an up: ignore
      p.down = true;
      p.dragging = false;
      p.eligibleForClick = true;
      p.pressPosition = p.position;
      p.canvas = hit ? hit->canvas : nullptr;
      p.pressHit = hitObject;
      p.drag = nullptr;
      p.press = FindHandler<IPointerDownHandler>(hitObject);
      // Kept apart from the press receiver, since a down handler may sit deeper in the hierarchy
      // than the click handler.
      p.clickTarget = FindHandler<IPointerClickHandler>(hitObject);
      if (!p.press) p.press = p.clickTarget;
      auto data = MakeData(p, e, previous);
      data.hitObject = hitObject;
      UpdateHover(p, hitObject, data);
      SceneObject* selectable = FindHandler<ISelectHandler>(hitObject);
      // One refusing handler clears the selection; the search does not go on to a higher ancestor.
      for (auto* h : Handlers<ISelectHandler>(selectable))
        if (!h->CanBeSelected()) selectable = nullptr;
      SetSelected(selectable);
      // The direction is still unknown here, so the nearest drag handler is told whatever axis it
      // accepts.
      Execute<IInitializePotentialDragHandler>(FindHandler<IDragHandler>(hitObject),
                                               [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
      Execute<IPointerDownHandler>(p.press.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
      return;
    }
    case PointerPhase::Move: {
      auto data = MakeData(p, e, previous);
      data.hitObject = hitObject;
      UpdateHover(p, hitObject, data);
      if (!p.down) return;
      if (!p.dragging) {
        Canvas* c = p.canvas.Get();
        float scale = c ? c->ScaleFactor() : 1.0f;
        // Measured in canvas units. At scale 2 and threshold 10, a move of (24, 6) pixels becomes
        // (12, 3), about 12.4 long, so a horizontal drag may begin.
        Vector2 moved = (p.position - p.pressPosition) / scale;
        if (moved.Length() < dragThreshold) return;
        // Cleared before looking for a target, so moving too far cancels the click even when
        // nothing accepts the drag.
        p.eligibleForClick = false;
        bool horizontal = std::fabs(moved.x) >= std::fabs(moved.y);
        SceneObject* target = nullptr;
        for (SceneObject* o = p.pressHit.Get(); o; o = o->Parent())
          if (AcceptsAxis(o, horizontal)) {
            target = o;
            break;
          }
        // dragging stays false, so later moves try again with the direction they have by then.
        if (!target) return;
        p.drag = target;
        p.dragging = true;
        // Rebuilt so that handlers see the drag object, the dragging flag and the cancelled click.
        data = MakeData(p, e, previous);
        data.hitObject = hitObject;
        Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      }
      Execute<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
      return;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (!p.down) return;
      bool cancel = e.phase == PointerPhase::Cancel;
      auto data = MakeData(p, e, previous);
      data.hitObject = hitObject;
      Execute<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      // Compares click handlers rather than hit graphics: pressing a button's label and releasing
      // on its icon still clicks.
      if (!cancel && p.eligibleForClick && p.clickTarget && FindHandler<IPointerClickHandler>(hitObject) == p.clickTarget.Get()) {
        data.clickCount = 1;
        Execute<IPointerClickHandler>(p.clickTarget.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
      }
      if (p.dragging)
        Execute<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
      // The press state is cleared only after the handlers, so IsPointerDown() is still true while
      // they run.
      p.down = false;
      p.dragging = false;
      p.eligibleForClick = false;
      p.press = nullptr;
      p.clickTarget = nullptr;
      p.drag = nullptr;
      p.pressHit = nullptr;
      if (cancel || e.touch || e.pointerId > 0) {
        ExitAll(p, data);
        p.overUi = false;
      }
      return;
    }
  }
}

}  // namespace engine::ui
