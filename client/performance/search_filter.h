#pragma once
// What the entity search may look for: the lookup filter that keeps a manager's search
// inside their own entity, the default list a level shows before any search, and the
// search request's query keys.
#include <cstdint>
#include <optional>
#include <string>

#include "client/performance/performance_enums.h"
#include "engine/net/query.h"

enum class e_DefaultList {
  None,            // nothing is listed
  TeamPlayers,     // the players of my team
  AllTeams, TeamsOfMyCenter, TeamsOfMyUnit, MyTeam,
  AllUnits, UnitsOfMyCenter, MyUnit,
  AllCenters, MyCenter,
};

struct SearchFilter {
  std::string filterLevel;  // e.g. "team__unit"; empty for no filter
  std::optional<int64_t> filterId;

  static constexpr int MinimumLength = 3;  // characters before a search may be sent

  // The filter for a user of `role` searching `entity`: the level names from just above the
  // searched level up to the user's own, and the id of the user's own entity. The boss and
  // searches at or above one's own level get none.
  static SearchFilter GetFilterLevel(int role, e_ScopeEntity entity, std::optional<int64_t> myTeam,
                                     std::optional<int64_t> myUnit, std::optional<int64_t> myCenter);

  // The default list of a level for a role (filterRoleIsEqui: the role filter asks for team
  // leaders, so no player list). `searchLocked` says the user may only see their own entity.
  static e_DefaultList DefaultList(e_ScopeEntity entity, int role, bool filterRoleIsEqui, bool* searchLocked = nullptr);

  // More than two characters (counted as characters, not bytes).
  static bool CanSearch(const std::string& text);

  // The query keys of a search, in order: "role", "enabled", the filter level, "search".
  static engine::net::FieldList SearchFields(const std::string& text, int filterRole, bool onlyEnabled,
                                             const std::string& filterLevel, std::optional<int64_t> filterId);
};
