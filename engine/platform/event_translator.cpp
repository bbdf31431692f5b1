/*
 * Routes each SDL event by type to the input queue, the loop or the resize callback. SetSizes
 * supplies the window-to-drawable scale that Handle applies to mouse positions, and Pointer then
 * flips y before pushing. The finger map lasts between events, tying a touch's motion and release
 * to the id given when it went down.
 */
#include "engine/platform/event_translator.h"

#include <SDL.h>

#include "engine/core/input.h"
#include "engine/platform/key_map.h"
#include "engine/scene/loop.h"

namespace engine::platform {

void EventTranslator::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
  // Falling back to 1 keeps the divisions in Handle away from zero; a missing drawable size takes
  // the window's, which gives a scale of 1.
  windowW_ = windowW > 0 ? windowW : 1;
  windowH_ = windowH > 0 ? windowH : 1;
  drawableW_ = drawableW > 0 ? drawableW : windowW_;
  drawableH_ = drawableH > 0 ? drawableH : windowH_;
}

void EventTranslator::Pointer(int id, int phase, float px, float pyTop, bool touch) {
  PointerEvent p;
  p.pointerId = id;
  p.touch = touch;
  p.phase = static_cast<PointerPhase>(phase);
  p.x = px;
  // In a drawable 1920 high, a point 100 from the top becomes y = 1820.
  p.y = static_cast<float>(drawableH_) - pyTop;
  Input::PushPointer(p);
}

// Returns the id a finger already holds. For a new one it counts up from 0 to the first unused id,
// so with 0 and 2 taken it gives 1; without allocate it gives -1 and leaves the map as it was.
int EventTranslator::FingerId(SDL_FingerID finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  for (int id = 0;; ++id) {
    bool taken = false;
    for (auto& entry : fingers_) taken = taken || entry.second == id;
    if (!taken) return fingers_[finger] = id;
  }
}

void EventTranslator::Handle(const SDL_Event& e) {
  // A 540-point window with a 1080-pixel drawable gives 2, so a click at x = 100 lands on pixel
  // 200.
  const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      Pointer(0, static_cast<int>(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up),
              e.button.x * sx, e.button.y * sy);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Pointer(0, static_cast<int>(PointerPhase::Move), e.motion.x * sx, e.motion.y * sy);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return;  // motion or release of a finger we never saw go down
      PointerPhase phase = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                           : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                    : PointerPhase::Move;
      // Touch coordinates are fractions of the window.
      Pointer(id, static_cast<int>(phase), e.tfinger.x * static_cast<float>(drawableW_),
              e.tfinger.y * static_cast<float>(drawableH_), /*touch=*/true);
      // Freed only after the Up event is pushed, which makes the id available to the next finger.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyEvent k;
      k.key = MapSdlKey(e.key.keysym.sym);
      // Keys without a mapping stop here; typed characters arrive separately through
      // SDL_TEXTINPUT.
      if (k.key == Key::Unknown) return;
      k.down = e.type == SDL_KEYDOWN;
      k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      k.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      Input::PushKey(k);
      return;
    }
    case SDL_TEXTINPUT:
      Input::PushText(e.text.text);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Calling an empty std::function would throw, so the callback is optional.
          if (onResize) onResize(e.window.data1, e.window.data2);
          return;
        case SDL_WINDOWEVENT_MINIMIZED: loop_.SetAppPaused(true); return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: loop_.SetAppPaused(false); return;
        case SDL_WINDOWEVENT_CLOSE: loop_.RequestQuit(); return;
        default: return;
      }
    case SDL_APP_WILLENTERBACKGROUND: loop_.SetAppPaused(true); return;
    case SDL_APP_DIDENTERFOREGROUND: loop_.SetAppPaused(false); return;
    case SDL_QUIT: loop_.RequestQuit(); return;
    default: return;
  }
}

void EventTranslator::PumpAll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

}  // namespace engine::platform
