#pragma once
// ui_Window: a screen that can be opened, closed, hidden, sent back and validated. It
// owns an ordered list of focusable elements and turns the input singleton's three
// buttons into events.
//
// Rules:
// - Created disabled (isEnabled false). Open() raises OnOpen, then a frame task waits
//   0.1 s and enables the window (re-selecting the element that had the focus, through
//   the event system); nothing is raised by a window before that. Close() disables it at
//   once and cancels a pending enabling, so a window closed within 0.1 s of its opening
//   stays disabled. Hide() alone does not change isEnabled.
// - Every frame while enabled: a button that went down this frame raises one event by
//   ui_Input::LastInputKey ("Submit" > "Fire1" > "Cancel"); then the focus follows the
//   event system's selected object when that object carries a ui_Element.
// - The focus (CurrentElement) survives closing and reopening.
// - Missing elements, an unset event system or input are skipped.
#include <vector>

#include "client/ui/ui_element.h"
#include "client/ui/ui_input.h"
#include "engine/core/frame_task.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

// The window's button events (no arguments).
class ui_WindowEvent : public engine::ui::UiEvent<> {};

class ui_Window : public engine::Component {
  ENGINE_COMPONENT(ui_Window)
 public:
  static constexpr double EnableDelay = 0.1;  // seconds from Open to accepting input

  ui_Window() = default;
  // Copies the configuration, not the run-time state (tasks, focus, enabled).
  ui_Window(const ui_Window& o);

  bool isEnabled = false;
  engine::Ref<engine::ui::EventSystem> Nav_EventSystem;  // configured
  bool HideAtStart = false;                               // configured
  engine::ui::UiEvent<> OnOpen, OnClose, OnBack, OnValidate;
  ui_WindowEvent On_Press_Fire1, On_Press_Cancel, On_Press_Submit;
  std::vector<engine::Ref<ui_Element>> Elements;  // configured, navigation order
  bool elementsAreValid = true;
  engine::Ref<ui_Input> UI_Input;

  bool IsEnabled() const { return isEnabled; }
  void SetIsEnabled(bool value) { isEnabled = value; }
  ui_Element* CurrentElement() const { return currentElement_.Get(); }
  void SetCurrentElement(ui_Element* element) { currentElement_ = element; }

  // Virtual slots after the creation and per-frame hooks, in order.
  virtual void Hide() {}
  virtual void Open();
  virtual void Close();
  virtual void Back();
  virtual void Validate();

  void OnValidateWindow(bool _isValid) { elementsAreValid = _isValid; }
  // Focus: _newElement becomes CurrentElement (told Select(true) only when
  // _highlightGraphics); every other entry is told Select(false). Not in the list:
  // everything is deselected and CurrentElement keeps its value.
  void SelectElement(ui_Element* _newElement, bool _highlightGraphics);

  // True while the 0.1 s enabling after Open is pending.
  bool IsEnabling() const { return enabling_.Running(); }

 protected:
  void OnCreate() override;
  void OnFrame() override;
  // Close's first part, shared with ui_SimpleWindow: disabled at once, enabling cancelled.
  void Disable();
  // Number of Close calls so far (Open tells whether a listener closed the window).
  unsigned CloseCount() const { return closeCount_; }

 private:
  engine::FrameTask OnEnableWindow();
  engine::FrameTask WaitAndSelectButton();

  engine::Ref<ui_Element> currentElement_;
  engine::TaskHandle enabling_;
  unsigned closeCount_ = 0;
};

}  // namespace Root::Modules::UI
