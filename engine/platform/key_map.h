#pragma once
// SDL key codes to engine::Key. The Android back key (SDLK_AC_BACK) is Escape, as the
// engine's input contract says; keys the engine does not name map to Key::Unknown.
#include <SDL_keycode.h>

#include "engine/core/input.h"

namespace engine::platform {

Key MapSdlKey(SDL_Keycode key);

}  // namespace engine::platform
