/*
 * Keeps one process-wide choice of popup port: the installed one if set, else a logging fallback.
 */
#include "client/data/popup_port.h"

#include "engine/core/log.h"
#include "engine/core/static_resets.h"

namespace {
struct PortState {
  std::shared_ptr<PopupPort> installed;
  LoggingPopupPort fallback;
};
PortState& State() {
  // Built on first use and never deleted, so late callers still find it. The registered reset
  // drops the installed port and zeroes the fallback's count.
  static PortState* state = [] {
    auto* s = new PortState();
    engine::StaticResets::Add([s] {
      s->installed.reset();
      s->fallback.SetInstanceWaitingAmount(0);
    });
    return s;
  }();
  return *state;
}
}  // namespace

PopupPort& PopupPort::Current() {
  auto& s = State();
  if (s.installed) return *s.installed;
  return s.fallback;
}

void PopupPort::Install(std::shared_ptr<PopupPort> port) { State().installed = std::move(port); }

void LoggingPopupPort::ShowOkPopup(const std::string& titleTerm, const std::string& textTerm) {
  engine::Log::Info("[Popup Ok] " + titleTerm + " : " + textTerm);
}
