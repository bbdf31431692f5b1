#pragma once
// ui_PlayPopup: the notice shown in place of the game (no tokens, not available, no prize).
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/text.h"

class ui_PlayPopup : public engine::Component {
  ENGINE_COMPONENT(ui_PlayPopup)
 public:
  engine::Ref<engine::ui::Text> InformationText;
  // The label shows the term's translation.
  void InitializePopup(const std::string& _descriptionKey);
  const std::string& Term() const { return term; }

 private:
  std::string term;
};

// ui_NothingPopup: the loss popup. Close hides it and ends the play.
class ui_GamesManager;
class ui_BetSelection;
class ui_NothingPopup : public engine::Component {
  ENGINE_COMPONENT(ui_NothingPopup)
 public:
  engine::Ref<ui_GamesManager> gamesManager;
  engine::Ref<ui_BetSelection> betSelection;
  void Close();
};
