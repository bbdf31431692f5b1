#pragma once
// ui_SimpleWindow: a window that shows and hides a set of objects, with transition
// processors around each step.
//
// Open(): ui_Window::Open(), then the open process; Close(): disabled at once, OnClose,
// then Hide(); Hide(): the hide process.
// Open process: each of Open_PreProcessors in order (its Run() started on the processor's
// own component; the next one starts when it has ended), then every ObjectsToToggle
// activated in order, then Open_PostProcessors the same way. Hide process: the same with
// the Hide_ lists and deactivation.
// Open and hide processes do not overlap: starting one stops the other (and the
// processor it was waiting for), so the latest request decides whether the objects end
// up shown or hidden.
#include <vector>

#include "client/ui/ui_coroutine.h"
#include "client/ui/ui_window.h"
#include "engine/core/frame_task.h"
#include "engine/core/object.h"
#include "engine/scene/scene_object.h"

namespace Root::Modules::UI {

class ui_SimpleWindow : public ui_Window {
  ENGINE_COMPONENT(ui_SimpleWindow)
 public:
  ui_SimpleWindow() = default;
  ui_SimpleWindow(const ui_SimpleWindow& o);

  std::vector<engine::Ref<engine::SceneObject>> ObjectsToToggle;  // configured
  std::vector<engine::Ref<ui_Coroutine>> Open_PreProcessors;
  std::vector<engine::Ref<ui_Coroutine>> Open_PostProcessors;
  std::vector<engine::Ref<ui_Coroutine>> Hide_PreProcessors;
  std::vector<engine::Ref<ui_Coroutine>> Hide_PostProcessors;

  void Hide() override;
  void Open() override;
  void Close() override;
  void Validate() override { ui_Window::Validate(); }

  bool IsOpening() const { return openProcess_.Running(); }
  bool IsHiding() const { return hideProcess_.Running(); }

 protected:
  void OnCreate() override { ui_Window::OnCreate(); }

 private:
  engine::FrameTask OpenProcess();
  engine::FrameTask HideProcess();
  engine::FrameTask RunProcessors(std::vector<engine::Ref<ui_Coroutine>> processors);
  void ToggleObjects(bool active);
  void StopProcesses();

  engine::TaskHandle openProcess_;
  engine::TaskHandle hideProcess_;
  engine::Ref<ui_Coroutine> runningProcessor_;
  engine::TaskHandle runningProcessorTask_;
};

}  // namespace Root::Modules::UI
