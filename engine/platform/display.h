#pragma once
// Whether a window can be opened: a display server named in the environment
// ($DISPLAY or $WAYLAND_DISPLAY) and an SDL video driver that initialises. `make run`
// and `palmares` use this to choose a window or the headless path.
namespace engine::platform {

// Only the environment check (cheap, no SDL).
bool DisplayNamedInEnvironment();
// The environment check, then SDL_InitSubSystem(SDL_INIT_VIDEO) (quit again afterwards).
bool DisplayAvailable();

}  // namespace engine::platform
