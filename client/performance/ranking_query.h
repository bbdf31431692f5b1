#pragma once
// The query keys of the performance panel's requests, built from a plain copy of the
// panel's state so that every key and its order can be checked without a screen.
//
// Rules:
// - Keys come out in the order the server documentation lists them; the loader appends
//   them after a "?" as key=value pairs joined by "&".
// - A job filter (job and gauge both chosen) takes "filter_by"/"filter_value", so the
//   level filter moves to the "_2" keys.
// - The next page reuses the server's "next" address: keys already in its query stay as
//   the server wrote them, the others are appended, and no second "?" is ever written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/data/data_enums.h"
#include "client/performance/performance_enums.h"
#include "engine/net/query.h"

struct RankingQueryState {
  e_DisplayMode displayMode = e_DisplayMode::GroupGauge;
  e_ScopeEntity scopeEntity = e_ScopeEntity::player;
  int64_t filterValue = 0;
  std::string aggregateBy;  // a level word, or empty
  e_PrimarySecondaryRank rank = e_PrimarySecondaryRank::Value;
  int userRole = 1;  // the logged-in user's e_Role number
  std::string datePrev, dateStart, dateEnd;

  // The focused entity and those above it (absent = not focused).
  std::optional<int64_t> playerId, teamId, unitId, centerId;
  std::optional<int> playerRole;  // the focused player's role

  // The ranking view's gauge is set, and what the two filter dropdowns select (absent when
  // the dropdown's value is outside its list).
  bool hasGauge = false;
  std::optional<int64_t> selectedGaugeId;
  std::string selectedGaugeTag;
  std::optional<int32_t> selectedJobId;
};

class RankingQuery {
 public:
  // "player".."center" from a role number, the highest focused level without one (and
  // without focused player); empty for any other number.
  static std::string GetRole(const RankingQueryState& s, std::optional<int> role = std::nullopt);
  // The id of the focused entity named by a level word; -1 for other words or a missing entity.
  static int64_t GetSelfValue(const RankingQueryState& s, const std::optional<std::string>& role = std::nullopt);

  // The ranking request's keys (both views).
  static engine::net::FieldList RankingFields(const RankingQueryState& s);
  // The ranking-filters request's keys; none while a period bound is still empty.
  static std::optional<engine::net::FieldList> RankingFiltersFields(const RankingQueryState& s);

  // The address of the next page: `next` with the fields its query does not hold yet.
  static std::string MergeIntoNext(const std::string& next, const engine::net::FieldList& fields);
  // The keys present in a URL's query ("a=1&b" gives a, b), percent-decoded.
  static std::vector<std::string> QueryKeys(const std::string& url);
};
