/*
 * Keeps one process-wide quit flag and an optional handler; the flag stays set until
 * ClearQuitRequest.
 */
#include "engine/device/device_services.h"

#include "engine/core/log.h"

namespace engine::device {
namespace {
struct QuitState {
  std::function<void()> handler;
  bool requested = false;
};
QuitState& State() {
  static QuitState state;
  return state;
}
}  // namespace

void Vibrate() { Log::Info("Vibrate"); }

void SetQuitHandler(std::function<void()> handler) { State().handler = std::move(handler); }

void Quit() {
  auto& s = State();
  // Set before the handler runs, so code called from it already sees QuitRequested() as true.
  s.requested = true;
  if (s.handler) s.handler();
}

bool QuitRequested() { return State().requested; }
void ClearQuitRequest() { State().requested = false; }

}  // namespace engine::device
