/*
 * Converts between roles, levels and list positions by integer arithmetic alone, with no state. A
 * position outside its list gives nullopt and a level the list lacks gives -1, so callers can pass
 * raw indexes and test the answer.
 */
#include "client/performance/scope_levels.h"

#include <algorithm>

e_ScopeEntity ScopeLevels::OwnLevel(int role) {
  return role >= 2 && role <= 5 ? static_cast<e_ScopeEntity>(role - 1) : e_ScopeEntity::player;
}

int ScopeLevels::ListLength(int userRole) { return std::clamp(userRole, 1, 5); }

// For role 2 the list has two options: position 0 is level 2 - 1 - 0 = 1, team, and position 1 is
// player.
std::optional<e_ScopeEntity> ScopeLevels::LevelAtListPosition(int position, int userRole) {
  const int r = ListLength(userRole);
  if (position < 0 || position >= r) return std::nullopt;
  return static_cast<e_ScopeEntity>(r - 1 - position);
}

// For role 3, player is at 3 - 1 - 0 = 2; national gives -2 and so -1.
int ScopeLevels::ListPosition(e_ScopeEntity level, int userRole) {
  const int v = ListLength(userRole) - 1 - static_cast<int>(level);
  return level == e_ScopeEntity::none || v < 0 || v >= ListLength(userRole) ? -1 : v;
}

std::optional<e_ScopeEntity> ScopeLevels::LevelAtScopePosition(int position) {
  if (position < 0 || position > 3) return std::nullopt;
  return static_cast<e_ScopeEntity>(position + 1);
}

int ScopeLevels::ScopePosition(e_ScopeEntity level) {
  const int n = static_cast<int>(level);
  return n >= 1 && n <= 4 ? n - 1 : -1;
}

std::optional<e_ScopeEntity> ScopeLevels::LevelAtChip(int index) {
  if (index < 0 || index > 4) return std::nullopt;
  return static_cast<e_ScopeEntity>(index);
}

e_ScopeEntity ScopeLevels::AllGaugesLevel(bool switched, bool focusedOnOther, e_ScopeEntity focused, int focusedRole,
                                          bool playerFocused, int userRole) {
  const e_ScopeEntity own = OwnLevel(userRole);
  if (!switched || !focusedOnOther) return own;
  if (playerFocused) return OwnLevel(focusedRole);
  // A team, unit or centre in focus: its own level, when the user may look at it.
  const int n = static_cast<int>(focused);
  return n >= 1 && n - 1 < userRole ? focused : own;
}
