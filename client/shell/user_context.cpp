#include "client/shell/user_context.h"

#include "client/data/data_handler.h"

UserContext CurrentUserContext() {
  UserContext c;
  auto* data = DataHandler::Instance();
  if (!data) return c;
  if (auto center = data->LoadCenterMe()) c.centerName = center->Name;
  if (auto unit = data->LoadUnitMe()) c.unitName = unit->Name;
  if (auto team = data->LoadTeamMe()) {
    c.teamId = team->Id;
    c.teamName = team->Name;
  }
  return c;
}
