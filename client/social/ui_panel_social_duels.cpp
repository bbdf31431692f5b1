// The social page's « Duels » and « Défis » tabs and their forms.
#include <algorithm>
#include <cstdio>

#include "client/data/data_handler.h"
#include "client/performance/ui_date_selector.h"
#include "client/performance/ui_search_popup.h"
#include "client/shell/ui_footer_social.h"
#include "client/social/social_rows.h"
#include "client/social/ui_panel_social.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"

namespace {

// Zero-padded year-month-day text sorts in date order, so this file compares days as plain
// strings: "2024-03-09" < "2024-03-10". Dropping the padding would break FromToday and the cancel
// rule in RenderBattles.
std::string DayText(const DateTime& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
  return buffer;
}

// Used for input refused before a request is sent; does nothing when there is no popup handler.
void Tell(const std::string& title, const std::string& text) {
  if (auto* popup = PopupHandler::Instance()) popup->DisplayPopup(e_PopupType::Ok, title, text);
}

// Empty text counts as 0; anything other than digits, such as "-5", "12,5" or "1 500", gives
// nullopt.
std::optional<int> WholeNumber(const std::string& text) {
  if (text.empty()) return 0;
  int value = 0;
  for (char c : text) {
    // The limit is tested before multiplying, so the largest result is 100,000,000 * 10 + 9 =
    // 1,000,000,009, which fits a 32-bit int; one more digit is refused.
    if (c < '0' || c > '9' || value > 100'000'000) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The chosen period, starting today at the earliest (a duel or a challenge starts from today).
std::pair<std::string, std::string> FromToday(const std::string& start, const std::string& end) {
  const std::string today = DayText(DateTime::Today());
  // A start of "2024-05-13" read on "2024-05-15" becomes "2024-05-15", and a later start is kept.
  // An empty start also becomes today, which is why callers test the raw start for emptiness
  // themselves.
  return {std::max(start, today), end};
}

}  // namespace

// ---- battles ----

void ui_PanelSocial::LoadBattles() {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  // Each load takes a new number and only the answer carrying the latest one is used. If loads 1
  // and 2 overlap, answer 1 finds battlesRequest_ at 2 and is dropped, whichever arrives first.
  const int serial = ++battlesRequest_;
  ++pendingLoads_;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestBattles([self, serial](std::shared_ptr<BattlesGroup> group, HttpResponse* response) {
    // Lowered before the serial test because dropped answers were counted too; otherwise
    // PendingLoads would never return to 0.
    if (self) --self->pendingLoads_;
    if (!self || serial != self->battlesRequest_) return;
    if (!group) {
      self->Failure("Les duels n'ont pas pu être chargés.", response);
      return;
    }
    self->battles_ = std::move(group->BattleList);
    // What waits for the user's answer comes first, the rest in the server's order.
    const social::Viewer viewer = self->CurrentViewer();
    std::stable_partition(self->battles_.begin(), self->battles_.end(),
                          [&](const Battle& b) { return social::AwaitsAnswerOf(b, viewer); });
    self->UpdateAwaiting();
    self->RenderBattles();
  });
}

// The footer receives a difference, not a total, so awaiting_ must hold the count of the previous
// reading: going from 3 to 1 sends -2, and an unchanged count sends nothing.
void ui_PanelSocial::UpdateAwaiting() {
  const social::Viewer viewer = CurrentViewer();
  const int now = static_cast<int>(std::count_if(battles_.begin(), battles_.end(),
                                                 [&](const Battle& b) { return social::AwaitsAnswerOf(b, viewer); }));
  if (footerSocial && now != awaiting_) footerSocial->AddActionableNotification(now - awaiting_);
  awaiting_ = now;
}

// Rebuilds every card from battles_ and decides which buttons each gets: an action left unset in
// BattleActions is one the viewer may not take.
void ui_PanelSocial::RenderBattles() {
  if (!battleList) return;
  social::ClearList(battleList.Get());
  const social::Viewer viewer = CurrentViewer();
  const std::string today = DayText(DateTime::Today());
  engine::Ref<ui_PanelSocial> self(this);
  for (const Battle& b : battles_) {
    const bool team = social::IsTeamBattle(b);
    const int side = social::SideOf(b, viewer);
    // The callbacks copy the id and the team flag instead of referring to b, since the next load
    // replaces battles_ while cards may still hold their callbacks.
    const int id = b.Id;
    const auto status = static_cast<e_BattleStatus>(b.Status);
    social::BattleActions actions;
    if (social::AwaitsAnswerOf(b, viewer)) {
      actions.accept = [self, id, team] { if (self) self->AnswerBattle(id, e_BattleStatus::Accepted, team); };
      actions.reject = [self, id, team] { if (self) self->AnswerBattle(id, e_BattleStatus::Rejected, team); };
    }
    // Governs cancel and mask: the viewer must have a side in the battle, and in a team battle
    // must also lead the team.
    const bool mayAct = side != 0 && (!team || viewer.teamLeader);
    // Only side 1 may cancel, either while the battle is pending or, once accepted, strictly
    // before its first day. With today at "2024-05-15", an accepted battle starting "2024-05-16"
    // can be cancelled, one starting "2024-05-15" cannot.
    if (mayAct && side == 1 &&
        (status == e_BattleStatus::Pending || (status == e_BattleStatus::Accepted && b.StartDate > today))) {
      actions.cancel = [self, id, team] { if (self) self->AnswerBattle(id, e_BattleStatus::Canceled, team); };
    }
    // Hiding is offered only for battles that are over: finished, rejected or cancelled. Pending
    // and accepted ones stay in the list.
    if (mayAct && (status == e_BattleStatus::Finished || status == e_BattleStatus::Rejected ||
                   status == e_BattleStatus::Canceled)) {
      actions.mask = [self, id, team] { if (self) self->MaskBattle(id, team); };
    }
    social::BattleCard(battleList.Get(), b, viewer, actions);
  }
  if (battlesEmpty) battlesEmpty->SetActive(battles_.empty());
}

// Accepting, rejecting and cancelling all go through here as a status change; the status also
// picks the failure text.
void ui_PanelSocial::AnswerBattle(int battleId, e_BattleStatus status, bool team) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestAcceptBattle(battleId, status, team, [self, status](HttpResponse* response) {
    // Done before the page is tested, so the spinner raised above is lowered even if the page was
    // destroyed in the meantime.
    LoadingSpinHandler::Step(-1);
    if (!self) return;
    if (!response || !response->IsSuccess()) {
      self->Failure(status == e_BattleStatus::Canceled ? "Le duel n'a pas pu être annulé."
                                                        : "Votre réponse n'a pas pu être envoyée.",
                    response);
    }
    // Reloaded after a failure as well, so the card shows the state the server holds, for instance
    // when the battle changed in between.
    self->LoadBattles();
  });
}

// Hides one battle through the delete request, then reloads in both outcomes; the card is not
// removed locally, so a refused request leaves it in place.
void ui_PanelSocial::MaskBattle(int battleId, bool team) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestDeleteBattle(battleId, team, [self](HttpResponse* response) {
    if (!self) return;
    if (!response || !response->IsSuccess()) self->Failure("Le duel n'a pas pu être masqué.", response);
    self->LoadBattles();
  });
}

// Resets opponent, team toggle, gauge and stake each time it opens. A given opponent is stored as
// a player, which agrees with the team toggle being switched off below; CreateBattle requires the
// two to match.
void ui_PanelSocial::OpenBattleForm(std::optional<int64_t> opponentId, const std::string& opponentName) {
  if (!battleForm) return;
  const social::Viewer viewer = CurrentViewer();
  opponent_.reset();
  if (opponentId) opponent_ = Recipient{*opponentId, e_ScopeEntity::player};
  if (battleOpponent) battleOpponent->SetText(opponentId ? opponentName : "Choisissez un adversaire");
  if (battleTeamRow) battleTeamRow->SetActive(viewer.teamLeader);
  if (battleTeam) battleTeam->SetIsOnWithoutNotify(false);
  if (battleGauge) {
    DataHandler* data = DataHandler::Instance();
    auto gauges = data ? data->GetGaugeList() : nullptr;
    // battleGaugeIds_ is filled in the same order as the dropdown's names, so the dropdown's index
    // is also the index of the gauge id. Without a gauge list both stay empty and CreateBattle
    // refuses.
    battleGaugeIds_.clear();
    std::vector<std::string> names;
    if (gauges) {
      for (const Gauge& g : *gauges) {
        battleGaugeIds_.push_back(g.Id);
        names.push_back(g.Name);
      }
    }
    battleGauge->ClearOptions();
    battleGauge->AddOptions(names);
    battleGauge->SetValueWithoutNotify(0);
  }
  // Only the last toggle is switched on: with six toggles that is i = 5, since 5 + 1 == 6.
  for (size_t i = 0; i < battleStakes.size(); ++i)
    if (battleStakes[i]) battleStakes[i]->SetIsOnWithoutNotify(i + 1 == battleStakes.size());  // « Aucune »
  if (battleDates) {
    engine::Ref<ui_PanelSocial> self(this);
    // The selector's choice is kept in battleStart_ and battleEnd_, which CreateBattle reads when
    // the form is sent.
    battleDates->onDateSelected = [self](const std::string& start, const std::string& end) {
      if (!self) return;
      self->battleStart_ = start;
      self->battleEnd_ = end;
    };
  }
  battleForm->SetActive(true);
}

// The team toggle is read when the search opens and decides whether teams or players are searched.
// Changing it after a pick does not convert the opponent; CreateBattle catches the mismatch.
void ui_PanelSocial::ChooseOpponent() {
  if (!searchPopup) return;
  const bool team = battleTeam && battleTeam->IsOn();
  // The same search popup also serves new messages, so the purpose is recorded before any result
  // can arrive.
  searchPurpose_ = SearchPurpose::Opponent;
  engine::Ref<ui_PanelSocial> self(this);
  searchConnection_ = searchPopup->onResultSelected.Connect([self](int64_t id, e_ScopeEntity e, const std::string& n) {
    if (self) self->OnSearchResult(id, e, n);
  });
  searchPopup->Owner()->SetActive(true);
  const e_ScopeEntity level = team ? e_ScopeEntity::team : e_ScopeEntity::player;
  searchPopup->Initialize(level, level);
  if (searchPopup->currentEntity == level) searchPopup->DisplayDefaultResult();
}

// Checks opponent, gauge and period in that order; each refusal shows a popup and returns before
// anything is sent, leaving the form open.
void ui_PanelSocial::CreateBattle() {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  const bool team = battleTeam && battleTeam->IsOn();
  // The opponent's kind must match the toggle: a player picked before the team toggle was switched
  // on is refused, and so is a team after it was switched off.
  if (!opponent_ || (opponent_->entity == e_ScopeEntity::team) != team) {
    Tell("Adversaire manquant", team ? "Choisissez l'équipe à défier." : "Choisissez le collègue à défier.");
    return;
  }
  // A missing dropdown gives -1 and falls into the same refusal as an empty gauge list, which
  // keeps the index into battleGaugeIds_ within bounds.
  const int gaugeIndex = battleGauge ? battleGauge->Value() : -1;
  if (gaugeIndex < 0 || gaugeIndex >= static_cast<int>(battleGaugeIds_.size())) {
    Tell("Jauge manquante", "Choisissez la jauge sur laquelle porte le duel.");
    return;
  }
  auto [start, end] = FromToday(battleStart_, battleEnd_);
  // On "2024-05-15", a period from the 13th to the 20th is sent as 15 to 20, while one from the
  // 6th to the 13th becomes 15 to 13 and is refused. An end equal to the adjusted start is refused
  // too.
  if (battleStart_.empty() || !(start < end)) {
    Tell("Période passée", "Choisissez la semaine ou le mois en cours, ou une période à venir.");
    return;
  }
  int token = 5;  // no stake
  // The last toggle is left out of the loop because it means no stake and keeps token at 5. With
  // the third toggle on, token becomes 2.
  for (size_t i = 0; i + 1 < battleStakes.size(); ++i)
    if (battleStakes[i] && battleStakes[i]->IsOn()) token = static_cast<int>(i);
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestCreateBattle(opponent_->id, static_cast<int>(battleGaugeIds_[gaugeIndex]), start, end, token, team,
                            [self](HttpResponse* response) {
                              LoadingSpinHandler::Step(-1);
                              if (!self) return;
                              if (!response || !response->IsSuccess()) {
                                self->Failure("Le duel n'a pas pu être lancé.", response);  // the form stays
                                return;
                              }
                              if (self->battleForm) self->battleForm->SetActive(false);
                              self->LoadBattles();
                            });
}

// ---- challenges ----

void ui_PanelSocial::LoadChallenges() {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  auto me = data->LoadMe();
  // The button stays hidden when the user's record is not available. OpenChallengeForm tests the
  // same role again before opening.
  if (newChallengeButton) newChallengeButton->SetActive(me && me->Role >= 2);
  // Works like the serial of LoadBattles but with its own counter, so loading one list never
  // discards the other's answer.
  const int serial = ++challengesRequest_;
  ++pendingLoads_;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestChallenges([self, serial](std::shared_ptr<ChallengesGroup> group, HttpResponse* response) {
    if (self) --self->pendingLoads_;
    if (!self || serial != self->challengesRequest_) return;
    if (!group) {
      self->Failure("Les défis n'ont pas pu être chargés.", response);
      return;
    }
    self->challenges_ = std::move(group->ChallengeList);
    self->RenderChallenges();
  });
}

// Every challenge gets a mask action, unlike battles, where it depends on status and side. The id
// is copied because challenges_ is replaced by the next load.
void ui_PanelSocial::RenderChallenges() {
  if (!challengeList) return;
  social::ClearList(challengeList.Get());
  engine::Ref<ui_PanelSocial> self(this);
  for (const Challenge& c : challenges_) {
    const int64_t id = c.Id;
    social::ChallengeCard(challengeList.Get(), c, [self, id] {
      if (self) self->MaskChallenge(id);
    });
  }
  if (challengesEmpty) challengesEmpty->SetActive(challenges_.empty());
}

// Like MaskBattle, relies on the reload to remove the card and reloads after a failure too.
void ui_PanelSocial::MaskChallenge(int64_t challengeId) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestDeleteChallenge(static_cast<int>(challengeId), [self](HttpResponse* response) {
    if (!self) return;
    if (!response || !response->IsSuccess()) self->Failure("Le défi n'a pas pu être masqué.", response);
    self->LoadChallenges();
  });
}

// Fixes the challenge's target from the user's role, then prepares gauge chips and dates. The user
// cannot pick the target: CreateChallenge sends what is stored here.
void ui_PanelSocial::OpenChallengeForm() {
  DataHandler* data = DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  // me is null whenever data is, so data can be used without a test after this line.
  if (!challengeForm || !me || me->Role < 2) return;
  // Managers set a challenge for what they manage: their team, unit or centre; the boss for all.
  std::string target;
  // Stays empty if the centre, unit or team cannot be loaded, in which case CreateChallenge
  // returns without sending.
  challengeTargetEntity_.reset();
  if (me->Role >= 5) {
    challengeTargetEntity_ = Recipient{0, e_ScopeEntity::national};
    target = "Toute l'organisation";
  } else if (me->Role == 4) {
    // The comma joins both assignments into one statement, so the if governs the target and its
    // name together; a semicolon there would detach the second.
    if (auto c = data->LoadCenterMe()) challengeTargetEntity_ = Recipient{c->Id, e_ScopeEntity::center}, target = c->Name;
  } else if (me->Role == 3) {
    if (auto u = data->LoadUnitMe()) challengeTargetEntity_ = Recipient{u->Id, e_ScopeEntity::unit}, target = u->Name;
  } else if (auto t = data->LoadTeamMe()) {
    challengeTargetEntity_ = Recipient{t->Id, e_ScopeEntity::team};
    target = t->Name;
  }
  if (challengeTarget) challengeTarget->SetText("Pour : " + target);
  auto gauges = data->GetGaugeList();
  challengeGaugeIds_.clear();
  for (size_t i = 0; i < challengeGauges.size(); ++i) {
    auto& chip = challengeGauges[i];
    if (!chip) continue;
    // Chips without a gauge are hidden and switched off: with 3 gauges and 5 chips, the last two
    // disappear. The first gauge starts selected, so the form opens with a valid choice.
    const bool present = gauges && i < gauges->size();
    chip->Owner()->SetActive(present);
    chip->SetIsOnWithoutNotify(present && i == 0);
    if (!present) continue;
    challengeGaugeIds_.push_back((*gauges)[i].Id);
    if (auto* label = chip->Owner()->GetComponentInChildren<engine::ui::Text>(true))
      label->SetText((*gauges)[i].ShortDescription.empty() ? (*gauges)[i].Name : (*gauges)[i].ShortDescription);
  }
  if (challengeDates) {
    engine::Ref<ui_PanelSocial> self(this);
    challengeDates->onDateSelected = [self](const std::string& start, const std::string& end) {
      if (!self) return;
      self->challengeStart_ = start;
      self->challengeEnd_ = end;
    };
  }
  challengeForm->SetActive(true);
}

// Checks name, gauges, numbers and period in turn, each refusal returning before the request is
// sent.
void ui_PanelSocial::CreateChallenge() {
  DataHandler* data = DataHandler::Instance();
  if (!data || !challengeTargetEntity_) return;
  const std::string name = challengeName ? challengeName->GetText() : "";
  // A name made only of spaces counts as missing; otherwise the text is sent as typed, outer
  // spaces included.
  if (name.find_first_not_of(' ') == std::string::npos) {
    Tell("Nom manquant", "Donnez un nom au défi.");
    return;
  }
  std::string gauges;
  int chosen = 0;
  for (size_t i = 0; i < challengeGauges.size() && i < challengeGaugeIds_.size(); ++i) {
    if (!challengeGauges[i] || !challengeGauges[i]->IsOn()) continue;
    // The ids travel as one comma-separated text without spaces: gauges 3 and 7 give "3,7".
    gauges += (gauges.empty() ? "" : ",") + std::to_string(challengeGaugeIds_[i]);
    ++chosen;
  }
  if (chosen < 1 || chosen > 5) {
    Tell("Jauges", "Choisissez de 1 à 5 jauges.");
    return;
  }
  // A blank objective or coin field passes as 0; only text that is not a whole number stops the
  // creation.
  auto objective = WholeNumber(challengeObjective ? challengeObjective->GetText() : "");
  auto coins = WholeNumber(challengeCoins ? challengeCoins->GetText() : "");
  if (!objective || !coins) {
    Tell("Nombre attendu", "L'objectif et la récompense en pièces s'écrivent en chiffres, sans virgule.");
    return;
  }
  auto [start, end] = FromToday(challengeStart_, challengeEnd_);
  // Same rule as for a duel: a started period is cut to begin today, a finished one is refused,
  // and the raw start is tested because FromToday would turn an empty one into today.
  if (challengeStart_.empty() || !(start < end)) {
    Tell("Période passée", "Choisissez la semaine ou le mois en cours, ou une période à venir.");
    return;
  }
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestCreateChallenge(start, end, name, 1, challengeTargetEntity_->entity, challengeTargetEntity_->id, gauges,
                               0, *objective, *coins, challengeReward ? challengeReward->GetText() : "",
                               [self](HttpResponse* response) {
                                 LoadingSpinHandler::Step(-1);
                                 if (!self) return;
                                 if (!response || !response->IsSuccess()) {
                                   self->Failure("Le défi n'a pas pu être créé.", response);  // the form stays
                                   return;
                                 }
                                 if (self->challengeForm) self->challengeForm->SetActive(false);
                                 // OpenChallengeForm does not clear these fields, so emptying them
                                 // here is what gives the next challenge a blank form. Fields that
                                 // are not configured come out as null and are skipped.
                                 for (auto* field : {self->challengeName.Get(), self->challengeObjective.Get(),
                                                     self->challengeCoins.Get(), self->challengeReward.Get()})
                                   if (field) field->SetText("");
                                 self->LoadChallenges();
                               });
}

// The pushed battle itself is not used: a full reload recomputes the order and the awaiting count
// together. In a burst of pushes, the serial keeps only the last answer.
void ui_PanelSocial::OnBattlePushed(const Battle&) { LoadBattles(); }
// Reloads the list for the same reason, rather than merging the pushed challenge into challenges_.
void ui_PanelSocial::OnChallengePushed(const Challenge&) { LoadChallenges(); }
