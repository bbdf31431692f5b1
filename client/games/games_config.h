#pragma once
// The games' configuration assets (assets/config/games.json): one GameDataSettings per game
// and the motion and sounds of the fortune wheel's reels.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/media/sprite.h"
#include "engine/tween/easing.h"

struct GameDataSettings {
  std::string GameName = "[GameName]";  // the game's name as the server knows it
  std::string PlayPopupDescription = "[Description]";
  engine::media::Sprite GameLogo;
  float StopDelay = 1;  // seconds between the landing and the result popup
  std::shared_ptr<engine::audio::AudioClip> soundWin;    // none: nothing is played
  std::shared_ptr<engine::audio::AudioClip> soundLoose;  // none: nothing is played
};

struct FortuneWheelParameters {
  float YOffset = -890;  // the strip's anchored y at the end of each scroll
  float LoopDuration = 1;
  int MinLoopNumbers = 4;
  engine::tween::Ease StartEase = engine::tween::Ease::Linear;
  engine::tween::Ease LoopEase = engine::tween::Ease::Linear;
  engine::tween::Ease EndEase = engine::tween::Ease::Linear;
  std::shared_ptr<engine::audio::AudioClip> soundWheelRotation;
  std::shared_ptr<engine::audio::AudioClip> soundWheelStop;
};

struct GamesConfig {
  std::shared_ptr<GameDataSettings> FortuneWheel = std::make_shared<GameDataSettings>();
  std::shared_ptr<FortuneWheelParameters> Wheel = std::make_shared<FortuneWheelParameters>();
};

// Reads the file; clips are looked up in `soundsFolder`. A missing file, key or clip keeps
// the default (a clip left unset plays nothing), with a warning.
GamesConfig LoadGamesConfig(const std::filesystem::path& file, const std::filesystem::path& soundsFolder);
