#pragma once
// Input as the loop sees it. The platform host (SDL window or offscreen) and the
// test driver push raw events here; the UI event system consumes the pointer and text
// queues at step 1 of each frame, and components read key states during the frame.
//
// Positions are in window pixels with the origin at the BOTTOM-left corner, y up
// (the host converts from its own convention). Key states: GetKeyDown/GetKeyUp are
// true during the one frame in which the press/release was processed (BeginFrame);
// the device back key arrives as Key::Escape.
//
// Keys and text share one queue, so their order survives: typing "a", Backspace, "b"
// within one frame gives "b", not "a" then a deleted character. BeginFrame closes the
// queue for this frame; TakeOrderedEvents hands out this frame's keys and text in push
// order. TakeKeyEvents / TakeText are the older split view of the same queue (each takes
// its own kind; TakeText also takes text pushed since BeginFrame): use one form or the
// other in a frame, not both.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class Key { Unknown = 0, Escape, Return, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, Space, Count };

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int pointerId = 0;  // 0 = mouse / first finger
  PointerPhase phase = PointerPhase::Move;
  float x = 0, y = 0;  // window pixels, origin bottom-left
  // From a finger, not a mouse: there is no hover once it lifts (the UI sends the
  // pointer-exit after the release). Pointers with an id above 0 count as touch too.
  bool touch = false;
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;
  bool shift = false;
  bool ctrl = false;
};

// One keyboard-side event in push order: a key event, or a piece of typed text.
struct TextOrKeyEvent {
  bool isText = false;
  KeyEvent key;      // when !isText
  std::string text;  // UTF-8, when isText
};

class Input {
 public:
  // Producers (main thread).
  static void PushPointer(const PointerEvent& e);
  static void PushKey(const KeyEvent& e);
  static void PushText(const std::string& utf8);
  // Events pushed so far (pointer, key, text): the loop wants a frame when it has grown.
  static uint64_t PushCount();
  // Size of the window (or offscreen target) in pixels; the canvas scaler reads it.
  static void SetScreenSize(int width, int height);
  static int ScreenWidth();
  static int ScreenHeight();

  // Called by the consumer at step 1: turns queued key events into this frame's states.
  static void BeginFrame();
  // Consumers take the queued pointer and text events of this frame (once).
  static std::vector<PointerEvent> TakePointerEvents();
  static std::vector<KeyEvent> TakeKeyEvents();  // this frame's key events, for text editing
  static std::string TakeText();
  // This frame's keys and text, interleaved in the order they were pushed (once).
  static std::vector<TextOrKeyEvent> TakeOrderedEvents();

  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);

  static void Reset();
};

}  // namespace engine
