/*
 * Shows three token counts from the player record and keeps them current through two events. A
 * data refresh fetches the record again, follows it and rewrites all the labels at once; a token
 * event from the record animates only the label concerned. Both connections end on deactivation,
 * and OnActivate rewrites the labels, so changes made while hidden appear without counting.
 */
#include "client/shell/ui_header_panel.h"

#include <charconv>
#include <cmath>

#include "client/data/data_handler.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_tweens.h"

void ui_HeaderPanel::OnCreate() {
  if (auto* data = DataHandler::Instance()) playerDetails = data->LoadMe();
}

void ui_HeaderPanel::OnActivate() {
  // The record may have been replaced by a login since creation: follow the current one.
  if (auto* data = DataHandler::Instance()) playerDetails = data->LoadMe();
  UpdateAllTokens();
  refreshConnection_ = dataRefresh ? dataRefresh->onDataRefresh.Connect([this] { OnDataRefresh(); }) : engine::Connection();
  FollowRecord();
}

// Unsubscribing while hidden keeps the counters current while shown (refreshed on activation).
void ui_HeaderPanel::OnDeactivate() {
  refreshConnection_.Disconnect();
  tokenConnection_.Disconnect();
}

// Must follow each replacement of playerDetails: the assignment swaps the old record's connection
// for the new one's, whose token events would otherwise go unheard.
void ui_HeaderPanel::FollowRecord() {
  tokenConnection_ = playerDetails ? playerDetails->OnTokenUpdated.Connect([this](int id) { UpdateTokenValue(id); })
                                   : engine::Connection();
}

void ui_HeaderPanel::UpdateAllTokens() {
  if (!playerDetails) return;
  UpdateText(redTokenText.Get(), playerDetails->RedTokens, false);
  UpdateText(purpleTokenText.Get(), playerDetails->PurpleTokens, false);
  UpdateText(goldTokenText.Get(), playerDetails->GoldTokens, false);
}

void ui_HeaderPanel::OnDataRefresh() {
  if (auto* data = DataHandler::Instance()) playerDetails = data->LoadMe();
  FollowRecord();
  UpdateAllTokens();
}

// The event brings only an id, so the record must already hold the new amount when it is raised.
void ui_HeaderPanel::UpdateTokenValue(int tokenId) {
  if (!playerDetails) return;
  switch (tokenId) {
    case 2: UpdateText(redTokenText.Get(), playerDetails->RedTokens, true); break;
    case 3: UpdateText(purpleTokenText.Get(), playerDetails->PurpleTokens, true); break;
    case 4: UpdateText(goldTokenText.Get(), playerDetails->GoldTokens, true); break;
    default: break;  // green, blue and coins are not in the header
  }
}

// An animated change counts from the number now on the label: "120" with a value of 150 runs from
// 120 to 150 over tweenDuration. Meanwhile the label grows to 1.5, and it shrinks back once the
// count completes.
void ui_HeaderPanel::UpdateText(engine::ui::Text* label, long value, bool animated) {
  if (!label) return;
  if (!animated) {
    label->SetText(std::to_string(value));
    return;
  }
  long start = 0;
  const std::string& current = label->GetText();
  auto [ptr, ec] = std::from_chars(current.data(), current.data() + current.size(), start);
  // Text that is not wholly a number, such as "12k" or an empty label, makes the count start from
  // 0.
  if (ec != std::errc() || ptr != current.data() + current.size()) start = 0;

  engine::Ref<engine::ui::Transform> transform(label->GetComponent<engine::ui::Transform>());
  engine::Ref<engine::ui::Text> text(label);
  engine::tween::ScaleTo(transform, {1.5f, 1.5f}, 0.5).SetEase(engine::tween::Ease::OutQuint);
  // Shared by both tween lambdas, which outlive this call. It keeps the fraction while the label
  // shows the truncated value, 120.9 as 120.
  auto counter = std::make_shared<double>(static_cast<double>(start));
  engine::tween::To<double>([counter] { return *counter; },
                            [counter, text](double v) {
                              *counter = v;
                              if (text) text->SetText(std::to_string(static_cast<long>(std::trunc(v))));
                            },
                            static_cast<double>(value), tweenDuration)
      .BindTo(label)
      .OnComplete([transform] {
        engine::tween::ScaleTo(transform, {1.f, 1.f}, 0.5).SetEase(engine::tween::Ease::OutCubic);
      });
}
