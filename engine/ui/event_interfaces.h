#pragma once
// Pointer and selection handler interfaces. A component receives an event by
// inheriting the interface; the EventSystem (event_system.h) decides the target
// object and calls every active, enabled component of that object that implements
// it, in component order.
//
// Coordinates: position, pressPosition and delta are in window pixels (origin
// bottom-left, y up, as engine::Input gives them); the canvas* variants are the same
// in canvas units of the root canvas the press hit (pixels / canvas scale factor).
// worldPosition-style work under a canvas should use the canvas* values.
#include <cstdint>
#include <string>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // window pixels
  Vector2 pressPosition;  // window pixels, where the press began
  Vector2 delta;          // window pixels since the previous event of this pointer
  Vector2 canvasPosition;       // canvas units
  Vector2 canvasPressPosition;  // canvas units
  Vector2 canvasDelta;          // canvas units
  Canvas* canvas = nullptr;     // root canvas of the press (or of the hover)
  SceneObject* hitObject = nullptr;    // the graphic's object under the pointer now
  SceneObject* pressObject = nullptr;  // receiver of down/up (and of the click)
  SceneObject* dragObject = nullptr;   // receiver of the drag events
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  // A handler sets this to stop the event going further up the hierarchy (enter/exit
  // use it not; down, click and drag stop at the first object with a handler anyway).
  bool used = false;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Down goes to the nearest object, from the hit graphic upwards, that has a down handler
// (or, if none, a click handler); that object also gets up and, when eligible, the click.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Raised on release over the object that received the down, unless a drag began.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// At pointer down, to the nearest object with a drag handler (a scroll view stops its
// inertia here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
// Once the pointer has moved beyond the drag threshold from the press, the drag goes to
// the nearest object (from the pressed graphic upwards) with a drag handler that accepts
// the drag's dominant axis (|dx| > |dy|: horizontal). An object accepts an axis when any
// of its enabled drag handlers says so.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual bool CanDragHorizontally() const { return true; }
  virtual bool CanDragVertically() const { return true; }
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Selection (EventSystem::SetSelected): deselect of the old object comes first.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  // False: a press on it clears the selection instead (e.g. a non-interactable widget).
  virtual bool CanBeSelected() const { return true; }
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
// Keyboard for the selected object: this frame's text (UTF-8) and key events, in the
// order they were pushed.
class IKeyboardHandler {
 public:
  virtual ~IKeyboardHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnKey(const KeyEvent& key) = 0;
};
// Return pressed while the object is selected (after its keyboard handlers had the key,
// and only if they left it selected): a button clicks, a toggle flips.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};

}  // namespace engine::ui
