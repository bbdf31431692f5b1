#include "engine/core/input.h"

#include <array>

namespace engine {
namespace {
struct InputState {
  std::vector<PointerEvent> pointer;
  std::vector<KeyEvent> keysQueued;
  std::vector<KeyEvent> keysThisFrame;
  std::string text;
  std::array<bool, static_cast<size_t>(Key::Count)> held{};
  std::array<bool, static_cast<size_t>(Key::Count)> down{};
  std::array<bool, static_cast<size_t>(Key::Count)> up{};
  int width = 1080, height = 1920;
};
InputState& S() {
  static InputState s;
  return s;
}
size_t Index(Key k) { return static_cast<size_t>(k); }
}  // namespace

void Input::PushPointer(const PointerEvent& e) { S().pointer.push_back(e); }
void Input::PushKey(const KeyEvent& e) { S().keysQueued.push_back(e); }
void Input::PushText(const std::string& utf8) { S().text += utf8; }
void Input::SetScreenSize(int width, int height) {
  S().width = width;
  S().height = height;
}
int Input::ScreenWidth() { return S().width; }
int Input::ScreenHeight() { return S().height; }

void Input::BeginFrame() {
  auto& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.keysThisFrame = std::move(s.keysQueued);
  s.keysQueued.clear();
  for (auto& e : s.keysThisFrame) {
    size_t i = Index(e.key);
    if (i >= s.held.size()) continue;
    if (e.down) {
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
  S().pointer.clear();
  return out;
}

std::vector<KeyEvent> Input::TakeKeyEvents() {
  auto out = std::move(S().keysThisFrame);
  S().keysThisFrame.clear();
  return out;
}

std::string Input::TakeText() {
  auto out = std::move(S().text);
  S().text.clear();
  return out;
}

bool Input::GetKey(Key k) { return Index(k) < S().held.size() && S().held[Index(k)]; }
bool Input::GetKeyDown(Key k) { return Index(k) < S().down.size() && S().down[Index(k)]; }
bool Input::GetKeyUp(Key k) { return Index(k) < S().up.size() && S().up[Index(k)]; }

void Input::Reset() {
  int w = S().width, h = S().height;
  S() = InputState();
  S().width = w;
  S().height = h;
}

}  // namespace engine
