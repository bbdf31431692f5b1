/*
 * Translates SDL key codes with one stateless switch in which several codes can share a result:
 * both Return codes and the keypad's Enter become Key::Return, so a caller can't tell them apart
 * afterwards.
 */
#include "engine/platform/key_map.h"

namespace engine::platform {

Key MapSdlKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_SPACE: return Key::Space;
    default: return Key::Unknown;
  }
}

}  // namespace engine::platform
