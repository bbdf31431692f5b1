// JSON answers of the reference records, read from the database with the keys the client binds.
#pragma once

#include <cstdint>
#include <string>

#include "server/src/call.h"

namespace palmares::server {

// Column list for SELECT ... FROM players p; the row readers below expect it first.
extern const char* const kPlayerColumns;

Json PlayerShortFromRow(const Statement& row);
Json PlayerDetailsFromRow(const Statement& row);
Json UserFromRow(const Statement& row);
Json ParticipantFromRow(const Statement& row);

// null when the id is absent or unknown.
Json PlayerShortById(Database& db, std::optional<int64_t> id);
Json PlayerDetailsById(Database& db, int64_t id);
Json ParticipantById(Database& db, std::optional<int64_t> id);

Json TeamById(Database& db, std::optional<int64_t> id);
Json UnitById(Database& db, std::optional<int64_t> id);
Json CenterById(Database& db, std::optional<int64_t> id);
Json GaugeById(Database& db, std::optional<int64_t> id);

Json AllTeams(Database& db);
Json AllUnits(Database& db);
Json AllCenters(Database& db);
Json AllJobs(Database& db);
Json AllGauges(Database& db);

// The player's place in the hierarchy (ids, 0 when unknown).
struct Placement {
  int64_t team = 0, unit = 0, center = 0;
  int role = 0;
};
Placement PlacementOf(Database& db, int64_t playerId);

}  // namespace palmares::server
