#pragma once
// Sprites the gallery draws with, made in code (no asset files): a rounded panel with
// nine-slice borders, a disc (mask shape), a ring, an avatar picture, a coin and a star
// (inline sprites of the rich text, registered as the "Default" sprite asset).
#include "engine/media/sprite.h"

namespace engine::testing::gallery {

struct GallerySprites {
  media::Sprite panel;   // white rounded rectangle, 24 px borders
  media::Sprite disc;    // white anti-aliased disc
  media::Sprite ring;    // white anti-aliased ring
  media::Sprite avatar;  // a small landscape picture
  media::Sprite coin;
  media::Sprite star;
};

// Made once per process; also registers the "Default" SpriteAsset (0 = coin, 1 = star).
const GallerySprites& Sprites();

}  // namespace engine::testing::gallery
