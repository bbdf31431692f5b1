#pragma once
// The profile card of any player (opened from player lines and information blocks): full
// name, nickname, job, activity, team, unit and centre, with the player's avatar.
//
// Rules:
// - Initialize(id) raises the spinner once and loads the player by id; the answer lowers it.
//   A newer Initialize, or the card becoming inactive, lowers it at once for the pending load
//   and drops that load's answer when it comes.
// - No id, or a load that fails, shows « Profil indisponible » with every label empty and off
//   and the actions hidden.
// - A caption label is on only when its value is not empty; team, unit and centre names lose
//   their leading level word ("Equipe", "Unité", "Centre") as a whole word.
// - Nicknames and names are someone's words: they show as written, tags included.
// - `actions` is the row where other screens put buttons about the player shown (write to
//   them, challenge them): it is shown only on another player's loaded card. onPlayerShown
//   is raised after each card is filled, with the player and whether it is the user's own.
#include <cstdint>
#include <memory>
#include <optional>

#include "client/data/player_details.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "engine/ui/transform.h"

class ui_AvatarDecomposed;
class DataHandler;

class ui_PopupProfile : public engine::Component {
  ENGINE_COMPONENT(ui_PopupProfile)
 public:
  // Configured.
  engine::Ref<engine::ui::Text> fullName, pseudo, job, activity, teamName, unitName, centerName;
  engine::Ref<ui_AvatarDecomposed> avatarDecomposed;
  engine::Ref<engine::ui::Text> unavailableText;   // « Profil indisponible »
  engine::Ref<engine::SceneObject> actions;         // buttons about the player shown
  engine::Ref<DataHandler> dataHandler;             // taken before the first frame when unset
  // The card, as tall as what it shows: with the actions row or without it.
  engine::Ref<engine::ui::Transform> card;
  float cardHeight = 0, actionsHeight = 0;

  engine::Event<const PlayerDetails&, bool> onPlayerShown;  // (player, own card)

  void Initialize(std::optional<int64_t> _playerId);

  // The player on the card; null while loading or when unavailable.
  std::shared_ptr<PlayerDetails> Shown() const { return shown; }
  bool Loading() const { return pending; }
  int64_t shownId = -1;  // the id last asked for
  int openings = 0;      // Initialize calls

 protected:
  void OnStart() override;
  void OnDeactivate() override;

 private:
  void Fill(const PlayerDetails& player);
  void ShowUnavailable();
  void ClearLabels();
  void Settle();  // lowers the spinner of the pending load
  void ShowActions(bool on);
  bool pending = false;
  uint64_t generation = 0;
  std::shared_ptr<PlayerDetails> shown;
};
