/*
 * Mirrors the footer in an option list where an option's index is its page number. Follow copies
 * the shown page into the list, at start and every frame; the other way round, a step by the
 * player turns on the toggle at the same index. A step that cannot be carried out calls Follow,
 * which puts the list back.
 */
#include "client/shell/ui_footer_keys.h"

#include <algorithm>
#include <string>

#include "engine/scene/scene_object.h"
#include "engine/ui/input_field.h"

namespace {
// One page of the footer, shown by the name of its button.
class FooterPageOption : public Root::Modules::UI::ui_SelectableOption {
 public:
  explicit FooterPageOption(std::string name) : name_(std::move(name)) {}
  std::string GetDisplayableInfo() const override { return name_; }

 private:
  std::string name_;
};
}  // namespace

void ui_FooterKeys::OnStart() {
  ui_FooterSelection* f = footer.Get();
  auto* l = list.Get();
  if (!f || !l) return;
  options_.clear();
  // Reads the configured buttons and not footer->toggles, which the footer fills in its own
  // OnStart and which may still be empty here. A null button still gets an option, so the indexes
  // stay aligned.
  for (auto& toggle : f->uiFooterToggles)
    options_.push_back(std::make_shared<FooterPageOption>(toggle ? toggle->Owner()->Name() : std::string()));
  l->FillOptions(options_);
  Follow();
  engine::Ref<ui_FooterKeys> self(this);
  l->OnOptionChanged_ByPlayer.AddListener([self](std::shared_ptr<Root::Modules::UI::ui_SelectableOption> option) {
    if (!self || !self->footer) return;
    // The option is found by pointer identity. If it is missing, the index equals options_.size()
    // and the test for end() below rejects the step.
    auto it = std::find(self->options_.begin(), self->options_.end(), option);
    const auto page = static_cast<size_t>(it - self->options_.begin());
    auto& toggles = self->footer->toggles;
    if (it == self->options_.end() || page >= toggles.size() || !toggles[page] || self->TextFieldHasTheKeyboard() ||
        !toggles[page]->IsInteractable()) {
      self->Follow();  // nothing moved: the list stays on the shown page
      return;
    }
    toggles[page]->SetIsOn(true);
  });
}

void ui_FooterKeys::OnFrame() { Follow(); }

// The first toggle that is on wins. At -1 Follow leaves the list as it is.
int ui_FooterKeys::ShownPage() const {
  if (!footer) return -1;
  auto& toggles = footer->toggles;
  for (size_t i = 0; i < toggles.size(); ++i)
    if (toggles[i] && toggles[i]->IsOn()) return static_cast<int>(i);
  return -1;
}

void ui_FooterKeys::Follow() {
  const int page = ShownPage();
  if (list && page >= 0 && page < static_cast<int>(options_.size())) list->SetCurrentSelectedOption(options_[page]);
}

bool ui_FooterKeys::TextFieldHasTheKeyboard() const {
  engine::SceneObject* selected = eventSystem ? eventSystem->CurrentSelected() : nullptr;
  auto* field = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
  return field && field->IsFocused();
}
