/*
 * Picks the one id field that matches a level, passing an empty field through as nullopt.
 */
#include "client/performance/result.h"

std::optional<int64_t> Result::GetId(e_ScopeEntity scope) const {
  switch (scope) {
    case e_ScopeEntity::player: return PlayerId;
    case e_ScopeEntity::team: return TeamId;
    case e_ScopeEntity::unit: return UnitId;
    case e_ScopeEntity::center: return CenterId;
    default: return -1;
  }
}
