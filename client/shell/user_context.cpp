/*
 * Builds a fresh snapshot from DataHandler's lookups. Without a loaded player it stops early;
 * after that, each record counts only when it exists and its Id is 0 or more.
 */
#include "client/shell/user_context.h"

#include "client/data/data_handler.h"

UserContext CurrentUserContext() {
  UserContext c;
  auto* data = DataHandler::Instance();
  if (!data) return c;
  c.loggedIn = data->LoadMe() != nullptr;
  if (!c.loggedIn) return c;
  if (auto center = data->LoadCenterMe(); center && center->Id >= 0) c.centerName = center->Name;
  if (auto unit = data->LoadUnitMe(); unit && unit->Id >= 0) c.unitName = unit->Name;
  if (auto team = data->LoadTeamMe(); team && team->Id >= 0) {
    c.teamId = team->Id;
    c.teamName = team->Name;
  }
  return c;
}
