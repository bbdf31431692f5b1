#pragma once
// Stand-ins for pieces that later subsystems provide: the picture that loads from an
// address (ui_LoadingImage) and the profile popup (ui_PopupProfile). They keep what they
// were asked, so lines and panels can be drawn and tested before those pieces exist.
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

// A picture shown from an address. This stand-in keeps the address and shows its
// default look; the real loader replaces the sprite once the picture arrives.
class ui_LoadingImage : public engine::Component {
  ENGINE_COMPONENT(ui_LoadingImage)
 public:
  engine::Ref<engine::ui::Image> image;  // configured
  void LoadImage(const std::string& url) { lastUrl = url; }
  void SetSprite(const engine::media::Sprite& sprite) {
    lastUrl.clear();
    if (image) image->sprite = sprite;
  }
  const std::string& LastUrl() const { return lastUrl; }

 private:
  std::string lastUrl;
};

// The profile popup: shown for one player (or entity) id. onInitialize lets the scene
// fill what it shows of that id.
class ui_PopupProfile : public engine::Component {
  ENGINE_COMPONENT(ui_PopupProfile)
 public:
  void Initialize(int64_t id) {
    shownId = id;
    ++openings;
    onInitialize.Raise(id);
  }
  int64_t shownId = -1;
  int openings = 0;
  engine::Event<int64_t> onInitialize;
};
