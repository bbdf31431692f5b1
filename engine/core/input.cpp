/*
 * Keeps one process-wide set of input queues and key states. Pushes append raw events; BeginFrame
 * moves the queued keys and text into the current frame's list and derives the held, down and up
 * arrays from it; the Take functions then empty what they return. Nothing here locks, so producers
 * and consumers must share one thread.
 */
#include "engine/core/input.h"

#include <array>

namespace engine {
namespace {
struct InputState {
  std::vector<PointerEvent> pointer;
  std::vector<TextOrKeyEvent> queued;     // pushed since the last BeginFrame
  std::vector<TextOrKeyEvent> thisFrame;  // closed by BeginFrame, not yet taken
  std::array<bool, static_cast<size_t>(Key::Count)> held{};
  std::array<bool, static_cast<size_t>(Key::Count)> down{};
  std::array<bool, static_cast<size_t>(Key::Count)> up{};
  int width = 1080, height = 1920;
  uint64_t pushes = 0;
};
InputState& S() {
  static InputState s;
  return s;
}
size_t Index(Key k) { return static_cast<size_t>(k); }
}  // namespace

void Input::PushPointer(const PointerEvent& e) {
  S().pointer.push_back(e);
  ++S().pushes;
}
uint64_t Input::PushCount() { return S().pushes; }
void Input::PushKey(const KeyEvent& e) {
  ++S().pushes;
  TextOrKeyEvent k;
  k.key = e;
  S().queued.push_back(std::move(k));
}

void Input::PushText(const std::string& utf8) {
  // Returning before the counter means empty text does not raise PushCount.
  if (utf8.empty()) return;
  ++S().pushes;
  auto& q = S().queued;
  // Only the last entry can absorb text, so a key event in between starts a new piece. Pushing "a"
  // then "b" leaves one entry "ab" while PushCount rises by 2.
  if (!q.empty() && q.back().isText) {
    q.back().text += utf8;  // consecutive pieces merge: the order is unchanged
    return;
  }
  TextOrKeyEvent t;
  t.isText = true;
  t.text = utf8;
  q.push_back(std::move(t));
}
void Input::SetScreenSize(int width, int height) {
  S().width = width;
  S().height = height;
}
int Input::ScreenWidth() { return S().width; }
int Input::ScreenHeight() { return S().height; }

void Input::BeginFrame() {
  auto& s = S();
  // The edge arrays last one frame; held carries over until a release event arrives.
  s.down.fill(false);
  s.up.fill(false);
  // Keys nobody took last frame are dropped (their states were that frame's); text that
  // nobody took stays, ahead of the new events, as it always did.
  std::vector<TextOrKeyEvent> next;
  for (auto& e : s.thisFrame)
    if (e.isText) next.push_back(std::move(e));
  for (auto& e : s.queued) next.push_back(std::move(e));
  s.queued.clear();
  s.thisFrame = std::move(next);
  for (auto& entry : s.thisFrame) {
    if (entry.isText) continue;
    const KeyEvent& e = entry.key;
    size_t i = Index(e.key);
    // A key outside the arrays changes no state, but its event stays in thisFrame and can still be
    // taken.
    if (i >= s.held.size()) continue;
    if (e.down) {
      // An edge needs a change of held, so a repeated press of a held key sets no down. A press
      // and release queued in the same frame leave down and up both true and held false.
      if (!s.held[i]) s.down[i] = true;
      s.held[i] = true;
    } else {
      if (s.held[i]) s.up[i] = true;
      s.held[i] = false;
    }
  }
}

std::vector<PointerEvent> Input::TakePointerEvents() {
  auto out = std::move(S().pointer);
  // A moved-from vector has unspecified contents, so it is cleared explicitly.
  S().pointer.clear();
  return out;
}

std::vector<KeyEvent> Input::TakeKeyEvents() {
  std::vector<KeyEvent> out;
  auto& f = S().thisFrame;
  for (auto& e : f)
    if (!e.isText) out.push_back(e.key);
  std::erase_if(f, [](const TextOrKeyEvent& e) { return !e.isText; });
  return out;
}

std::string Input::TakeText() {
  std::string out;
  auto take = [&](std::vector<TextOrKeyEvent>& q) {
    for (auto& e : q)
      if (e.isText) out += e.text;
    std::erase_if(q, [](const TextOrKeyEvent& e) { return e.isText; });
  };
  // Older text comes first. Key events stay in both queues.
  take(S().thisFrame);
  take(S().queued);
  return out;
}

std::vector<TextOrKeyEvent> Input::TakeOrderedEvents() {
  auto out = std::move(S().thisFrame);
  S().thisFrame.clear();
  return out;
}

bool Input::GetKey(Key k) { return Index(k) < S().held.size() && S().held[Index(k)]; }
bool Input::GetKeyDown(Key k) { return Index(k) < S().down.size() && S().down[Index(k)]; }
bool Input::GetKeyUp(Key k) { return Index(k) < S().up.size() && S().up[Index(k)]; }

void Input::Reset() {
  int w = S().width, h = S().height;
  // Replaces everything, including the push counter, which restarts at 0; only the screen size
  // survives.
  S() = InputState();
  S().width = w;
  S().height = h;
}

}  // namespace engine
