/*
 * Adapts UrlToObject's picture download to the loader shape that Avatar takes: an optional sprite
 * becomes a shared pointer, null when there is none, and an empty handler is skipped.
 */
#include "client/avatar/avatar_sprite_loader.h"

#include "client/media/url_to_object.h"

SpriteLoader UrlToObjectSpriteLoader() {
  return [](const std::string& address, SpriteHandler onSprite) -> engine::FrameTask {
    UrlToObject::SpriteCallback deliver = [onSprite](std::optional<engine::media::Sprite> sprite) {
      if (onSprite) onSprite(sprite ? std::make_shared<engine::media::Sprite>(std::move(*sprite)) : nullptr);
    };
    return UrlToObject::GetSprite(address, std::move(deliver));
  };
}

void InstallAvatarSpriteLoader() { Avatar::InstallSpriteLoader(UrlToObjectSpriteLoader()); }
