#pragma once
// Turns SDL events into engine::Input events and loop notices. Kept apart from the
// window so that tests can feed it synthetic SDL_Events without a display.
//
// - Mouse (left button) and touch become pointer events in drawable pixels with the
//   origin at the BOTTOM-left (SDL gives window points from the top-left). The mouse is
//   pointer 0; each finger takes the lowest free id from 0 while it is down. Mouse events
//   that SDL synthesises from touch are dropped, so a finger is never counted twice.
// - Keys through MapSdlKey (Escape and the Android back key are Key::Escape); key repeats
//   are passed on as further "down" events so that text editing repeats.
// - SDL_TEXTINPUT -> Input::PushText.
// - Minimise / SDL_APP_WILLENTERBACKGROUND pause the loop; restore / maximise /
//   SDL_APP_DIDENTERFOREGROUND resume it (only a real change reaches the loop).
// - SDL_QUIT -> Loop::RequestQuit. A size change calls the resize callback with the
//   new size in window points (the host then re-reads the drawable size).
#include <SDL_events.h>

#include <functional>
#include <map>

namespace engine {
class Loop;
}

namespace engine::platform {

class EventTranslator {
 public:
  explicit EventTranslator(Loop& loop) : loop_(loop) {}

  // Window size in points and drawable size in pixels (equal without high-DPI scaling).
  void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
  std::function<void(int w, int h)> onResize;

  void Handle(const SDL_Event& e);
  // Polls and handles every pending SDL event.
  void PumpAll();

 private:
  void Pointer(int id, int phase, float px, float pyTop, bool touch = false);
  int FingerId(SDL_FingerID finger, bool allocate);

  Loop& loop_;
  int windowW_ = 540, windowH_ = 960;
  int drawableW_ = 540, drawableH_ = 960;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine::platform
