/*
 * Fills a player card from a load whose answer comes through a callback, and keeps the shared
 * spinner balanced meanwhile. Initialize empties the card, takes a new generation number and asks
 * the data handler for the player; the answer reaches Fill or ShowUnavailable only while its
 * number is still current. Settle pairs the raised spinner step with one lowering, whichever comes
 * first: the answer, a newer request or deactivation.
 */
#include "client/performance/ui_popup_profile.h"

#include "client/avatar/ui_avatar_decomposed.h"
#include "client/data/data_handler.h"
#include "client/performance/profile_names.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/ui/rich_text.h"

namespace {

// An empty text also switches the label off, so clearing a label and hiding it are one step.
void Put(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (!label) return;
  label->SetText(text);
  label->SetEnabled(!text.empty());
}

}  // namespace

void ui_PopupProfile::OnStart() {
  if (!dataHandler) dataHandler = engine::Ref<DataHandler>(DataHandler::Instance());
}

void ui_PopupProfile::OnDeactivate() {
  Settle();
  // A load still under way now holds an old number, so its answer returns without touching the
  // closed card.
  ++generation;
}

// Does nothing unless a load is pending, so the step raised in Initialize is lowered once however
// many callers get here.
void ui_PopupProfile::Settle() {
  if (!pending) return;
  pending = false;
  LoadingSpinHandler::Step(-1);
}

void ui_PopupProfile::ShowActions(bool on) {
  if (actions) actions->SetActive(on);
  // With cardHeight 300 and actionsHeight 60, the card is 360 tall with the row and 300 without
  // it. A cardHeight of 0 leaves the size alone.
  if (card && cardHeight > 0) card->SetSizeDelta({card->SizeDelta().x, cardHeight + (on ? actionsHeight : 0)});
}

void ui_PopupProfile::ClearLabels() {
  for (auto* label : {&fullName, &pseudo, &job, &activity, &teamName, &unitName, &centerName}) Put(*label, "");
  if (unavailableText) unavailableText->Owner()->SetActive(false);
  ShowActions(false);
  if (avatarDecomposed) avatarDecomposed->Clear();
  shown.reset();
}

void ui_PopupProfile::Initialize(std::optional<int64_t> _playerId) {
  shownId = _playerId.value_or(-1);
  ++openings;
  Settle();
  const uint64_t mine = ++generation;
  ClearLabels();
  DataHandler* data = dataHandler ? dataHandler.Get() : DataHandler::Instance();
  if (!data) {
    ShowUnavailable();
    return;
  }
  // Set before the load starts: Settle needs it to lower the step, even if the answer came during
  // the call itself.
  pending = true;
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PopupProfile> self(this);
  data->LoadPlayerDetailsById(_playerId, [self, mine](std::shared_ptr<PlayerDetails> player) {
    // An answer for an earlier card, or after this one closed, is dropped.
    if (!self || self->generation != mine) return;
    self->Settle();
    if (!player) self->ShowUnavailable();
    else self->Fill(*player);
  });
}

void ui_PopupProfile::ShowUnavailable() {
  ClearLabels();
  if (unavailableText) {
    unavailableText->SetText("Profil indisponible");
    unavailableText->Owner()->SetActive(true);
  }
}

void ui_PopupProfile::Fill(const PlayerDetails& player) {
  using ProfileNames::Captioned;
  using ProfileNames::StripLevelWord;
  DataHandler* data = dataHandler ? dataHandler.Get() : DataHandler::Instance();
  shown = std::make_shared<PlayerDetails>();
  shown->UpdateDetails(player);
  Put(fullName, engine::ui::EscapeRichText(player.LoadFullName()));
  Put(pseudo, engine::ui::EscapeRichText(player.Pseudo.value_or("")));
  auto jobRecord = data ? data->LoadJobById(player.Job) : nullptr;
  const std::string jobName = jobRecord ? jobRecord->Name : "";
  Put(job, jobName.empty() ? "" : Captioned("PROFIL/WORK:", jobName));
  const std::string tag = player.Tag.value_or("");
  Put(activity, tag.empty() ? "" : Captioned("PROFIL/ACTIVITY:", tag));
  // The team, its unit and the unit's centre, as the organisation's lists hold them.
  auto team = data ? data->LoadTeamById(player.Team, player.mein_team) : nullptr;
  // Each level leads to the next. A missing team, or one with a negative Id, passes no unit id,
  // leaving player.mein_unit as the only lead; the centre follows from the unit in the same way.
  auto unit = data ? data->LoadUnitById(team && team->Id >= 0 ? team->Unit : std::nullopt, player.mein_unit) : nullptr;
  auto center =
      data ? data->LoadCenterById(unit && unit->Id >= 0 ? unit->Center : std::nullopt, player.mein_center) : nullptr;
  auto name = [](const auto& record, const char* word) {
    return record && record->Id >= 0 ? StripLevelWord(record->Name, word) : std::string();
  };
  const std::string t = name(team, "Equipe"), u = name(unit, "Unité"), c = name(center, "Centre");
  Put(teamName, t.empty() ? "" : Captioned("PROFIL/TEAM:", t));
  Put(unitName, u.empty() ? "" : Captioned("PROFIL/UNITY:", u));
  Put(centerName, c.empty() ? "" : Captioned("PROFIL/CENTER:", c));
  if (avatarDecomposed) avatarDecomposed->UpdateAllElements(&shown->Avatar);
  auto me = data ? data->LoadMe() : nullptr;
  const bool own = me && me->Id == player.Id;
  ShowActions(!own);
  onPlayerShown.Raise(*shown, own);
}
