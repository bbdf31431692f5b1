#pragma once
// The level arithmetic of the performance page, in one place. Levels are e_ScopeEntity
// numbers (player 0, team 1, unit 2, center 3, national 4), roles e_Role numbers (Cons 1,
// Equi 2, Unit 3, Cent 4, Boss 5).
//
// Rules:
// - A role's own level is role - 1 for the managers and the boss; any other role's is player.
// - The level lists (EntityDropdown, EntityRankingDropdown) run national .. player and keep
//   their last R options, R = the user's role number (1..5): a team leader sees team and
//   player. Position v there is level R - 1 - v.
// - The ranking view's scope list runs team, unit, center, national: position v is level v + 1.
// - A chip row is indexed by level number.
#include <optional>

#include "client/performance/performance_enums.h"

struct ScopeLevels {
  static e_ScopeEntity OwnLevel(int role);
  // How many options the trimmed level lists keep for a user of that role.
  static int ListLength(int userRole);
  // The level at a position of a trimmed level list; none outside it.
  static std::optional<e_ScopeEntity> LevelAtListPosition(int position, int userRole);
  // The position of a level in a trimmed level list; -1 when the list does not hold it.
  static int ListPosition(e_ScopeEntity level, int userRole);
  // The scope list of the ranking view (no player).
  static std::optional<e_ScopeEntity> LevelAtScopePosition(int position);
  static int ScopePosition(e_ScopeEntity level);  // -1 for player and none
  static std::optional<e_ScopeEntity> LevelAtChip(int index);

  // The level the all-gauges view opens on. Coming back from a ranking (`switched`) while a
  // player is in focus, it is that player's own level (their role `focusedRole`); while a
  // team, unit or centre is in focus, that entity's level; otherwise the user's own level.
  static e_ScopeEntity AllGaugesLevel(bool switched, bool focusedOnOther, e_ScopeEntity focused, int focusedRole,
                                      bool playerFocused, int userRole);
};
