/*
 * Turns scope levels into their wire words and back; the parser compares against the printer's
 * output, so the words are written only once.
 */
#include "client/data/scope_entity.h"

const char* ToString(e_ScopeEntity scope) {
  switch (scope) {
    case e_ScopeEntity::player: return "player";
    case e_ScopeEntity::team: return "team";
    case e_ScopeEntity::unit: return "unit";
    case e_ScopeEntity::center: return "center";
    case e_ScopeEntity::national: return "national";
    default: return "none";
  }
}

std::optional<e_ScopeEntity> ParseScopeEntity(std::string_view name) {
  // Covers none (-1) to national (4).
  for (int i = -1; i <= 4; ++i) {
    auto scope = static_cast<e_ScopeEntity>(i);
    if (name == ToString(scope)) return scope;
  }
  return std::nullopt;
}
