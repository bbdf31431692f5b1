/*
 * Loads the games' settings in two steps: the JSON is read into plain sections that hold sounds
 * and eases as text, then copied into the runtime GamesConfig, where names become clips and ease
 * values. The configuration is touched only once the whole file has parsed, so an unreadable or
 * malformed file leaves every default in place.
 */
#include "client/games/games_config.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/json/json.h"

namespace {
// Every value here is copied over the runtime settings, so these defaults, not those of
// GameDataSettings, decide what an absent key gives; keep the two sets equal.
struct GameSection {
  std::string GameName = "[GameName]", PlayPopupDescription = "[Description]", soundWin, soundLoose;
  float StopDelay = 1;
  template <class V> void Visit(V& v) {
    v("GameName", "GameName", GameName);
    v("PlayPopupDescription", "PlayPopupDescription", PlayPopupDescription);
    v("StopDelay", "StopDelay", StopDelay);
    v("soundWin", "soundWin", soundWin);
    v("soundLoose", "soundLoose", soundLoose);
  }
};
struct WheelSection {
  float YOffset = -890, LoopDuration = 1;
  int MinLoopNumbers = 4;
  std::string StartEase, LoopEase, EndEase, soundWheelRotation, soundWheelStop;
  template <class V> void Visit(V& v) {
    v("YOffset", "YOffset", YOffset);
    v("LoopDuration", "LoopDuration", LoopDuration);
    v("MinLoopNumbers", "MinLoopNumbers", MinLoopNumbers);
    v("StartEase", "StartEase", StartEase);
    v("LoopEase", "LoopEase", LoopEase);
    v("EndEase", "EndEase", EndEase);
    v("soundWheelRotation", "soundWheelRotation", soundWheelRotation);
    v("soundWheelStop", "soundWheelStop", soundWheelStop);
  }
};
struct GamesFile {
  GameSection FortuneWheel;
  WheelSection Wheel;
  template <class V> void Visit(V& v) {
    // The JSON keys differ from the member names: "GameDataSettings" fills FortuneWheel and
    // "FortuneWheelParameters" fills Wheel.
    v("FortuneWheel", "GameDataSettings", FortuneWheel);
    v("Wheel", "FortuneWheelParameters", Wheel);
  }
};

std::shared_ptr<engine::audio::AudioClip> Clip(const std::filesystem::path& folder, const std::string& name) {
  // An unset name means no sound and is not worth a warning; joined to the folder, it would try to
  // load the folder itself.
  if (name.empty()) return nullptr;
  std::string error;
  auto clip = engine::audio::AudioClip::LoadFile((folder / name).string(), &error);
  if (!clip) engine::Log::Warning("games sounds: " + (folder / name).string() + ": " + error);
  return clip;
}
}  // namespace

GamesConfig LoadGamesConfig(const std::filesystem::path& file, const std::filesystem::path& soundsFolder) {
  GamesConfig config;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Warning("games configuration: cannot read " + file.string());
    return config;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string reason;
  auto parsed = engine::json::Read<GamesFile>(text.str(), &reason);
  if (!parsed) {
    engine::Log::Warning("games configuration: " + file.string() + ": " + reason);
    return config;
  }
  // GamesConfig creates both objects in its initialisers, so they can be dereferenced here.
  // GameLogo has no key in the file and stays as constructed.
  auto& g = *config.FortuneWheel;
  g.GameName = parsed->FortuneWheel.GameName;
  g.PlayPopupDescription = parsed->FortuneWheel.PlayPopupDescription;
  g.StopDelay = parsed->FortuneWheel.StopDelay;
  g.soundWin = Clip(soundsFolder, parsed->FortuneWheel.soundWin);
  g.soundLoose = Clip(soundsFolder, parsed->FortuneWheel.soundLoose);
  auto& w = *config.Wheel;
  const auto& s = parsed->Wheel;
  w.YOffset = s.YOffset;
  w.LoopDuration = s.LoopDuration;
  w.MinLoopNumbers = s.MinLoopNumbers;
  // The eases arrive as names, empty when the key is absent; Linear is passed as the fallback,
  // matching the defaults in FortuneWheelParameters.
  w.StartEase = engine::tween::EaseFromName(s.StartEase, engine::tween::Ease::Linear);
  w.LoopEase = engine::tween::EaseFromName(s.LoopEase, engine::tween::Ease::Linear);
  w.EndEase = engine::tween::EaseFromName(s.EndEase, engine::tween::Ease::Linear);
  w.soundWheelRotation = Clip(soundsFolder, s.soundWheelRotation);
  w.soundWheelStop = Clip(soundsFolder, s.soundWheelStop);
  return config;
}
