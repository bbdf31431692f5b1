/*
 * Samples an input source once per frame and stores the result for readers. OnActivate registers
 * Poll as a hook on the owner's loop and OnDeactivate removes it, with hookId_ at 0 meaning not
 * registered.
 */
#include "client/ui/ui_input.h"

#include "engine/scene/loop.h"
#include "engine/ui/event_system.h"

namespace Root::Modules::UI {

static_assert(ui_Input::HookOrder > engine::ui::EventSystem::HookOrder,
              "ui_Input polls after the EventSystem has set this frame's key states");

void ui_Input::Poll() {
  PlayerInputInterface* source = systemPlayer.Get();
  if (!source) return;
  horizontal_ = source->GetAxis("Horizontal");
  vertical_ = source->GetAxis("Vertical");
  a_ = source->GetButtonDown("Fire1");
  b_ = source->GetButtonDown("Cancel");
  start_ = source->GetButtonDown("Submit");
  anything_ = a_ || b_ || start_ || horizontal_ != 0 || vertical_ != 0;
  if (!anything_) {
    lastInputKey_.clear();
  } else if (start_) {
    lastInputKey_ = "Submit";
  } else if (a_) {
    lastInputKey_ = "Fire1";
  } else if (b_) {
    lastInputKey_ = "Cancel";
  }
}

void ui_Input::OnActivate() {
  // A second registration would overwrite the first id, leaving that hook impossible to remove.
  if (hookId_) return;
  // Remembered so that removal goes to the same loop that issued the id.
  hookLoop_ = &Owner()->OwnerLoop();
  engine::Ref<ui_Input> self(this);
  hookId_ = hookLoop_->AddStepHook(engine::FrameStep::Input, [self] {
    if (self) self->Poll();
  }, HookOrder);
}

void ui_Input::OnDeactivate() {
  if (hookId_ && hookLoop_) hookLoop_->RemoveStepHook(hookId_);
  hookId_ = 0;
  hookLoop_ = nullptr;
}

}  // namespace Root::Modules::UI
