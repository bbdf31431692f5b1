// The avatar catalogue and the players' avatars: the seed, the JSON of a player's avatar, the
// save of an avatar patch. The endpoints are registered by RegisterAvatarApi (api.h).
#pragma once

#include <cstdint>

#include "server/src/call.h"

namespace palmares::server {

// A small catalogue (both genders, five skin colours, three of each element) and a complete
// avatar for every player already in the database; with `incomplete`, the last player has
// none and the one before has no cloth.
void SeedAvatars(Database& db, bool incomplete = false);
// Adds "base" and the six elements to a player-details "avatar" object (null when not worn).
void AddAvatarParts(Database& db, int64_t playerId, Json& avatar);
// Validates the eleven keys of {"avatar": {...}} and stores them for the player, with a new
// thumbnail address; throws HttpError 400 (malformed) or 403 (an element not owned).
void SaveAvatarPatch(Database& db, int64_t playerId, const Json& avatar);

}  // namespace palmares::server
