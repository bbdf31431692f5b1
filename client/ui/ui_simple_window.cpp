/*
 * Runs a window's open and hide transitions as frame tasks. Open and Hide both call StopProcesses
 * before starting their own task, which keeps the two from overlapping. RunProcessors records the
 * processor it is waiting for, so that StopProcesses can end that nested task as well.
 */
#include "client/ui/ui_simple_window.h"

namespace Root::Modules::UI {

// Copies the configured lists but no task handles or running processor, so the copy cannot stop
// the original's transition.
ui_SimpleWindow::ui_SimpleWindow(const ui_SimpleWindow& o)
    : ui_Window(o),
      ObjectsToToggle(o.ObjectsToToggle),
      Open_PreProcessors(o.Open_PreProcessors),
      Open_PostProcessors(o.Open_PostProcessors),
      Hide_PreProcessors(o.Hide_PreProcessors),
      Hide_PostProcessors(o.Hide_PostProcessors) {}

void ui_SimpleWindow::Open() {
  // Taken before the base call, which may run listeners. If one closes the window, its hide
  // process has already started, and carrying on would stop it and show the objects.
  const unsigned closes = CloseCount();
  ui_Window::Open();
  if (CloseCount() != closes) return;  // closed again by an OnOpen listener
  StopProcesses();
  openProcess_ = StartTask(OpenProcess());
}

void ui_SimpleWindow::Hide() {
  StopProcesses();
  hideProcess_ = StartTask(HideProcess());
}

void ui_SimpleWindow::Close() {
  Disable();
  OnClose.Invoke();
  Hide();
}

void ui_SimpleWindow::StopProcesses() {
  // Stopped through the processor because the task was started on that component, not on this
  // window.
  if (runningProcessor_ && runningProcessorTask_.Running()) runningProcessor_->StopTask(runningProcessorTask_);
  runningProcessor_.Reset();
  runningProcessorTask_ = {};
  StopTask(openProcess_);
  StopTask(hideProcess_);
  openProcess_ = {};
  hideProcess_ = {};
}

void ui_SimpleWindow::ToggleObjects(bool active) {
  auto objects = ObjectsToToggle;
  for (auto& o : objects)
    if (o) o->SetActive(active);
}

// The list is taken by value: the coroutine keeps its own copy across suspensions, even if the
// configured list changes meanwhile.
engine::FrameTask ui_SimpleWindow::RunProcessors(std::vector<engine::Ref<ui_Coroutine>> processors) {
  for (auto& processor : processors) {
    ui_Coroutine* p = processor.Get();
    if (!p) continue;
    engine::TaskHandle handle = p->StartTask(p->Run());
    runningProcessor_ = p;
    runningProcessorTask_ = handle;
    co_await handle;
    runningProcessor_.Reset();
    runningProcessorTask_ = {};
  }
}

engine::FrameTask ui_SimpleWindow::OpenProcess() {
  co_await RunProcessors(Open_PreProcessors);
  ToggleObjects(true);
  co_await RunProcessors(Open_PostProcessors);
}

engine::FrameTask ui_SimpleWindow::HideProcess() {
  co_await RunProcessors(Hide_PreProcessors);
  ToggleObjects(false);
  co_await RunProcessors(Hide_PostProcessors);
}

}  // namespace Root::Modules::UI
