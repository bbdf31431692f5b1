/*
 * Checks for a usable display, cheapest test first: environment variables, then a trial start of
 * SDL video.
 */
#include "engine/platform/display.h"

#include <SDL.h>

#include <cstdlib>

namespace engine::platform {

static bool NonEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool DisplayNamedInEnvironment() { return NonEmpty("DISPLAY") || NonEmpty("WAYLAND_DISPLAY"); }

bool DisplayAvailable() {
  if (!DisplayNamedInEnvironment()) return false;
  bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  // Video already running proves the point, so no trial start or quit is needed.
  if (wasUp) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace engine::platform
