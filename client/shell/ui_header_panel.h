/*
 * Holds the player record, three labels and the connections that tell the panel when to redraw
 * them. UpdateAllTokens writes every label at once, while UpdateTokenValue animates the one its id
 * selects.
 */
#pragma once
// The header's red, purple and gold token counts, counting up or down when one changes.
#include <memory>

#include "client/core/global_singleton.h"
#include "client/data/player_details.h"
#include "client/shell/data_refresh.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

class ui_HeaderPanel : public Root::DesignPatterns::SceneSingleton<ui_HeaderPanel> {
  ENGINE_COMPONENT(ui_HeaderPanel)
 public:
  // May be null; the labels then keep their text.
  std::shared_ptr<PlayerDetails> playerDetails;
  engine::Ref<engine::ui::Text> redTokenText;
  engine::Ref<engine::ui::Text> purpleTokenText;
  engine::Ref<engine::ui::Text> goldTokenText;
  // Length of the count alone; the label's growing and shrinking take a fixed 0.5 each.
  float tweenDuration = 2;
  engine::Ref<DataRefresh> dataRefresh;  // configured

  void UpdateAllTokens();
  void UpdateTokenValue(int tokenId);
  void UpdateText(engine::ui::Text* label, long value, bool animated);
  void OnDataRefresh();

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void FollowRecord();
  engine::ScopedConnection refreshConnection_, tokenConnection_;
};
