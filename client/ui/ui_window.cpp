#include "client/ui/ui_window.h"

#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

ui_Window::ui_Window(const ui_Window& o)
    : Component(o),
      Nav_EventSystem(o.Nav_EventSystem),
      HideAtStart(o.HideAtStart),
      OnOpen(o.OnOpen),
      OnClose(o.OnClose),
      OnBack(o.OnBack),
      OnValidate(o.OnValidate),
      On_Press_Fire1(o.On_Press_Fire1),
      On_Press_Cancel(o.On_Press_Cancel),
      On_Press_Submit(o.On_Press_Submit),
      Elements(o.Elements),
      elementsAreValid(o.elementsAreValid) {}

void ui_Window::OnCreate() {
  UI_Input = ui_Input::Instance();
  if (HideAtStart) Hide();
  if (!Elements.empty()) SelectElement(Elements.front().Get(), false);
}

void ui_Window::OnFrame() {
  if (!isEnabled) return;
  if (ui_Input* input = UI_Input.Get()) {
    // Only a button that went down in this frame raises an event: LastInputKey keeps the
    // last button while an axis is held, which must not repeat that button every frame.
    const bool pressed = input->Input_A() || input->Input_B() || input->Input_Start();
    const std::string& key = input->LastInputKey();
    if (input->Input_Anything() && pressed && !key.empty()) {
      if (key == "Submit")
        On_Press_Submit.Invoke();
      else if (key == "Fire1")
        On_Press_Fire1.Invoke();
      else if (key == "Cancel")
        On_Press_Cancel.Invoke();
    }
  }
  if (!isEnabled || !Nav_EventSystem || !currentElement_) return;
  engine::SceneObject* selected = Nav_EventSystem->CurrentSelected();
  if (!selected || selected == currentElement_->Owner()) return;
  if (auto* element = selected->GetComponent<ui_Element>()) SelectElement(element, true);
}

void ui_Window::Open() {
  const unsigned closes = closeCount_;
  OnOpen.Invoke();
  if (closeCount_ != closes) return;  // a listener closed it again
  StopTask(enabling_);
  enabling_ = StartTask(currentElement_ ? WaitAndSelectButton() : OnEnableWindow());
}

void ui_Window::Disable() {
  ++closeCount_;
  StopTask(enabling_);
  enabling_ = {};
  isEnabled = false;
}

void ui_Window::Close() {
  Disable();
  OnClose.Invoke();
}

void ui_Window::Back() { OnBack.Invoke(); }

void ui_Window::Validate() {
  if (elementsAreValid) OnValidate.Invoke();
}

void ui_Window::SelectElement(ui_Element* _newElement, bool _highlightGraphics) {
  // Copy: an element's Select may change the list (a screen rebuilding its window).
  auto elements = Elements;
  for (auto& entry : elements) {
    ui_Element* element = entry.Get();
    if (!element) continue;
    if (element == _newElement) {
      currentElement_ = element;
      if (_highlightGraphics) element->Select(true);
    } else {
      element->Select(false);
    }
  }
}

engine::FrameTask ui_Window::OnEnableWindow() {
  co_await engine::Seconds(EnableDelay);
  isEnabled = true;
}

engine::FrameTask ui_Window::WaitAndSelectButton() {
  co_await engine::Seconds(EnableDelay);
  // Without an event system the focus is still restored on the elements themselves.
  if (Nav_EventSystem) Nav_EventSystem->SetSelected(nullptr);
  if (ui_Element* element = currentElement_.Get()) {
    if (Nav_EventSystem) Nav_EventSystem->SetSelected(element->Owner());
    SelectElement(element, true);
  }
  isEnabled = true;
}

}  // namespace Root::Modules::UI
