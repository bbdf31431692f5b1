// The avatar catalogue and the players' avatars: the seed, the JSON of a player's avatar, the
// save of an avatar patch. The endpoints are registered by RegisterAvatarApi (api.h).
#pragma once

#include <cstdint>
#include <vector>

#include "server/src/call.h"

namespace palmares::server {

class AvatarThumbnails;
struct ThumbnailLayer;

// A small catalogue (both genders, five skin colours, three of each element) and a complete
// avatar for every player already in the database; with `incomplete`, the last player has
// none and the one before has no cloth.
void SeedAvatars(Database& db, bool incomplete = false);
// Adds "base" and the six elements to a player-details "avatar" object (null when not worn).
void AddAvatarParts(Database& db, int64_t playerId, Json& avatar);
// Validates the eleven keys of {"avatar": {...}} and stores them for the player; throws
// HttpError 400 (malformed) or 403 (an element not owned). With `thumbnails` the player's
// thumbnail is drawn from the new avatar (UpdateAvatarThumbnail); without, only its address
// changes with the avatar's content.
void SaveAvatarPatch(Database& db, int64_t playerId, const Json& avatar, AvatarThumbnails* thumbnails = nullptr);
// The player's layer pictures in the client's stacking order (empty: no avatar worn).
std::vector<ThumbnailLayer> AvatarLayersOf(Database& db, int64_t playerId);
// Draws the player's thumbnail and points avatar_thumbnail at it. A failure (a layer file
// missing or unreadable) is logged and keeps the previous address; returns false then.
bool UpdateAvatarThumbnail(Database& db, AvatarThumbnails& thumbnails, int64_t playerId);
// UpdateAvatarThumbnail for every player wearing an avatar; failures are counted in one line.
void SeedAvatarThumbnails(Database& db, AvatarThumbnails& thumbnails);

}  // namespace palmares::server
