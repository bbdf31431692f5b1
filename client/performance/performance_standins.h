#pragma once
// Stand-in for a piece that a later subsystem provides: the profile popup
// (ui_PopupProfile). It keeps what it was asked, so lines and panels can be drawn and
// tested before that piece exists. The picture that loads from an address is the real
// ui_LoadingImage (client/media), included here for the lines and panels that use it.
#include <cstdint>
#include <string>

#include "client/media/ui_loading_image.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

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
