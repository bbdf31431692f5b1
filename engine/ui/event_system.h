#pragma once
// EventSystem: turns engine::Input's pointer, text and key events into UI events.
//
// Frame rule: while an EventSystem is active and enabled it owns a hook at
// FrameStep::Input (order EventSystem::HookOrder, so a platform host that pushes its
// events from its own Input hook must use a lower order). That hook calls
// engine::Input::BeginFrame() (this frame's key states) and then Process(). Put one
// EventSystem in the scene (with the root canvas); with two active, only the most
// recently activated one runs the hook. Without any, nobody calls Input::BeginFrame.
//
// Process(), in order:
// 1. Every queued pointer event, one by one (Input::TakePointerEvents):
//    Down: raycast (raycast.h); the nearest object from the hit upwards with an
//      ISelectHandler becomes the selected object (none: the selection is cleared;
//      deselect before select); potential-drag notice; then OnPointerDown to the press
//      object (nearest down handler, else nearest click handler).
//    Move: enter/exit along the hovered chain; while pressed, once the pointer has
//      moved dragThreshold canvas units from the press, the click is cancelled and the
//      drag begins at the nearest object that handles drags on the dominant axis
//      (event_interfaces.h): OnBeginDrag then OnDrag; later moves send OnDrag.
//    Up: OnPointerUp to the press object; then, unless cancelled, OnPointerClick to
//      every click handler of the press's click object when the release is over it;
//      then OnEndDrag if dragging. After a touch release (PointerEvent::touch, or a
//      pointerId above 0) the hover ends too: a finger that lifted hovers nothing, so
//      widgets do not stay Highlighted.
//    Cancel: like Up without the click, and the hover ends.
// 2. This frame's keys and text, in the order they were pushed
//    (Input::TakeOrderedEvents; taken even when nothing is selected). Each one goes to
//    the IKeyboardHandler components of the object selected at that moment (text:
//    OnTextInput, key: OnKey), so "name", Tab, "password" in one frame fills two
//    fields. Then, for a key press that left the selection where it was:
//    Tab moves the selection to the next candidate in reading order within the same
//    root canvas (Shift+Tab: the previous one), wrapping; with nothing selected it
//    selects the first (last) one (navigation.h). Return raises ISubmitHandler on the
//    selected object (a Button clicks).
// Handlers run on the main loop inside this step; a handler may destroy objects or
// change the selection: later deliveries skip what is no longer live.
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class EventSystem : public Component {
  ENGINE_COMPONENT(EventSystem)
 public:
  static constexpr int HookOrder = 100;

  EventSystem() = default;
  EventSystem(const EventSystem& o) : Component(o), dragThreshold(o.dragThreshold) {}

  // Canvas units of movement from the press before a drag begins.
  float dragThreshold = 10;

  // The most recently activated live EventSystem (nullptr when none).
  static EventSystem* Current();

  SceneObject* CurrentSelected() const { return selected_.Get(); }
  // Deselects the current object (IDeselectHandler), then selects o (ISelectHandler).
  // Same object: nothing. Called from inside a select/deselect handler: ignored.
  void SetSelected(SceneObject* o);

  // Runs one frame's input (the hook calls it; tests may call it directly).
  void Process();

  // The pointer is pressed / over a raycast target.
  bool IsPointerDown(int pointerId = 0) const;
  bool IsPointerOverUi(int pointerId = 0) const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  struct Pointer {
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 position, pressPosition;
    Ref<Canvas> canvas;
    Ref<SceneObject> pressHit;   // graphic object hit at the press
    Ref<SceneObject> press;      // down / up receiver
    Ref<SceneObject> clickTarget;
    Ref<SceneObject> drag;
    std::vector<Ref<SceneObject>> hovered;  // hit object and its ancestors
    bool overUi = false;
  };

  void HandlePointer(const PointerEvent& e);
  void UpdateHover(Pointer& p, SceneObject* hit, PointerEventData& data);
  void ExitAll(Pointer& p, PointerEventData& data);
  PointerEventData MakeData(const Pointer& p, const PointerEvent& e, Vector2 previous) const;
  void HandleKeyboard();
  void HandleKey(const KeyEvent& k);

  int hookId_ = 0;
  Ref<SceneObject> selected_;
  bool selecting_ = false;
  std::map<int, Pointer> pointers_;
};

}  // namespace engine::ui
