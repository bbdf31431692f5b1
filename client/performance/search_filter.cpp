/*
 * Works out how far an entity search may reach and writes it as query fields. GetFilterLevel turns
 * the user's role and own entity into a lookup path and an id, which SearchFields sends as one key
 * and its value. SearchFields does not check the text's length, so a caller asks CanSearch first.
 */
#include "client/performance/search_filter.h"

SearchFilter SearchFilter::GetFilterLevel(int role, e_ScopeEntity entity, std::optional<int64_t> myTeam,
                                          std::optional<int64_t> myUnit, std::optional<int64_t> myCenter) {
  SearchFilter out;
  const int e = static_cast<int>(entity);
  // A role's own level is role - 1, so role 3 is filtered for levels 0 and 1 only.
  if (role > 4 || e >= role - 1) return out;
  // Role 3 searching players (level 0) joins levels 1 and 2, as in "team__unit".
  for (int level = e + 1; level <= role - 1; ++level) {
    if (!out.filterLevel.empty()) out.filterLevel += "__";
    out.filterLevel += ToString(static_cast<e_ScopeEntity>(level));
  }
  if (role == 4) out.filterId = myCenter;
  else if (role == 3) out.filterId = myUnit;
  else if (role == 2) out.filterId = myTeam;
  // Without the user's own entity the filter cannot be bounded: search nothing wider.
  if (!out.filterId) out.filterId = -1;
  return out;
}

// The lock goes with the lists that hold a single entity: MyTeam, MyUnit and MyCenter.
e_DefaultList SearchFilter::DefaultList(e_ScopeEntity entity, int role, bool filterRoleIsEqui, bool* searchLocked) {
  bool locked = false;
  e_DefaultList list = e_DefaultList::None;
  switch (entity) {
    case e_ScopeEntity::player:
      list = filterRoleIsEqui ? e_DefaultList::None : e_DefaultList::TeamPlayers;
      break;
    case e_ScopeEntity::team:
      if (role == 5) list = e_DefaultList::AllTeams;
      else if (role == 4) list = e_DefaultList::TeamsOfMyCenter;
      else if (role == 3) list = e_DefaultList::TeamsOfMyUnit;
      else if (role == 2) list = e_DefaultList::MyTeam, locked = true;
      break;
    case e_ScopeEntity::unit:
      if (role == 5) list = e_DefaultList::AllUnits;
      else if (role == 4) list = e_DefaultList::UnitsOfMyCenter;
      else if (role == 3) list = e_DefaultList::MyUnit, locked = true;
      break;
    case e_ScopeEntity::center:
      if (role == 5) list = e_DefaultList::AllCenters;
      else if (role == 4) list = e_DefaultList::MyCenter, locked = true;
      break;
    default:
      break;
  }
  // Written on every path, so the caller's variable need not be set beforehand.
  if (searchLocked) *searchLocked = locked;
  return list;
}

bool SearchFilter::CanSearch(const std::string& text) { return engine::net::Utf8Length(text) > 2; }

engine::net::FieldList SearchFilter::SearchFields(const std::string& text, int filterRole, bool onlyEnabled,
                                                  const std::string& filterLevel, std::optional<int64_t> filterId) {
  engine::net::FieldList f;
  if (filterRole != -1) f.emplace_back("role", std::to_string(filterRole));
  if (onlyEnabled) f.emplace_back("enabled", "1");
  // A missing id is sent as -1, because leaving the key out would widen the search.
  if (!filterLevel.empty()) f.emplace_back(filterLevel, std::to_string(filterId.value_or(-1)));
  f.emplace_back("search", text);
  return f;
}
