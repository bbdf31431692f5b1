/*
 * Chooses the pictures the reels show and decides when a spin is over. InitializeGame redraws the
 * strips until the pay line is no win and remembers the list; DisplayResult draws a losing line
 * from that list or repeats the prize picture. StartGame gives the reels one shared callback,
 * which counts landings until the last one starts the closing delay.
 */
#include "client/games/ui_game_fortune.h"

#include "client/games/ui_games_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {
// Bounds the redraws: a list of many equal pictures and one different could match for very long.
constexpr int kMaxDraws = 1000;
}

bool SameSprite(const engine::media::Sprite& a, const engine::media::Sprite& b) {
  if (a.GetTexture() != b.GetTexture()) return false;
  const auto& ra = a.Rect();
  const auto& rb = b.Rect();
  return ra.x == rb.x && ra.y == rb.y && ra.width == rb.width && ra.height == rb.height;
}

bool ui_GameFortune::AreSameMiddle() const {
  // A missing first reel or picture counts as a match, a missing later one as a difference.
  if (Wheels.empty() || !Wheels[0] || !Wheels[0]->middleImage()) return true;
  const auto& first = Wheels[0]->middleImage()->sprite;
  for (const auto& w : Wheels)
    if (!w || !w->middleImage() || !SameSprite(w->middleImage()->sprite, first)) return false;
  return true;
}

bool ui_GameFortune::InitializeGame(const std::vector<engine::media::Sprite>& _rewardSprites) {
  std::vector<engine::media::Sprite> distinct;
  for (const auto& s : _rewardSprites) {
    bool seen = false;
    // Equal pictures count once: five prizes with one icon are a single picture, from which no
    // losing line can be built.
    for (const auto& d : distinct) seen = seen || SameSprite(d, s);
    if (!seen) distinct.push_back(s);
  }
  if (distinct.size() < 2) {
    engine::Log::Error("Too many GenerateRandomWheel!");
    arranged.clear();
    const engine::media::Sprite fallback = gameManager ? gameManager->defaultSprite : engine::media::Sprite();
    for (auto& w : Wheels)
      if (w) w->Fill(fallback);
    return false;
  }
  // Duplicates are kept, so a picture listed twice is twice as likely in a losing draw.
  arranged = _rewardSprites;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    for (auto& w : Wheels)
      if (w) w->GenerateRandomWheel(_rewardSprites);
    // A single reel always matches itself, so its first draw is accepted.
    if (Wheels.size() < 2 || !AreSameMiddle()) return true;
  }
  // Still a winning line after every draw: the last reel's middle picture takes another.
  if (auto* middle = Wheels.back() ? Wheels.back()->middleImage() : nullptr) {
    for (const auto& d : distinct)
      if (!SameSprite(d, middle->sprite)) {
        middle->SetSprite(d);
        middle->SetColor(middle->GetColor());
        break;
      }
  }
  return true;
}

void ui_GameFortune::StartGame() {
  ui_Game::StartGame();
  rotationsFinished = 0;
  engine::Ref<ui_GameFortune> self(this);
  for (auto& w : Wheels)
    if (w) w->StartRotation([self] {
      if (self) self->OnRotationFinished();
    });
}

void ui_GameFortune::DisplayResult(bool _win, const engine::media::Sprite& _spriteResult) {
  std::vector<engine::media::Sprite> landing(Wheels.size());
  if (_win) {
    const engine::media::Sprite picture =
        _spriteResult.GetTexture() ? _spriteResult : (gameManager ? gameManager->defaultSprite : engine::media::Sprite());
    for (auto& s : landing) s = picture;
  } else if (!arranged.empty()) {
    auto& random = engine::Random::Shared();
    // These draws may repeat. With three reels showing A, A so far, the last is redrawn from the
    // entries other than A, so the line cannot win. The list holds at least two distinct pictures,
    // so such an entry exists.
    for (size_t i = 0; i < landing.size(); ++i) landing[i] = arranged[random.Range(0, static_cast<int>(arranged.size()))];
    if (landing.size() >= 2) {
      // The last reel takes a picture other than the one before it: one draw among those.
      std::vector<engine::media::Sprite> others;
      for (const auto& s : arranged)
        if (!SameSprite(s, landing[landing.size() - 2])) others.push_back(s);
      if (!others.empty()) landing.back() = others[random.Range(0, static_cast<int>(others.size()))];
    }
  }
  for (size_t i = 0; i < Wheels.size(); ++i)
    if (Wheels[i]) Wheels[i]->StopWheelWithResult(landing[i]);
}

void ui_GameFortune::OnRotationFinished() {
  ++rotationsFinished;
  // Only the landing that completes the count starts the delay, so StopGame runs once per spin.
  if (rotationsFinished == static_cast<int>(Wheels.size())) StartTask(WaitStopDelay());
}

engine::FrameTask ui_GameFortune::WaitStopDelay() {
  co_await engine::Seconds(Data().StopDelay);
  StopGame();
}
