/*
 * Loads the shell's settings from a JSON file and finds the folder of the sound clips. The text is
 * first read into section structs, whose Visit methods tie JSON keys to fields and whose
 * initialisers are the starting values. LoadShellConfig then copies these values into a
 * ShellConfig and passes each clip name to LoadClip, which looks in the folder given by
 * SoundsFolder. A file that cannot be read or parsed yields a default ShellConfig, while a clip
 * that fails to load leaves only its own slot empty.
 */
#include "client/scene/shell_config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "client/core/app_config.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace {
struct VersionSection {
  std::string notesVersion;
  int major = 0, minor = 0, patch = 0;
  // A template, so that the JSON reader can pass in its own visitor. The strings are the file's
  // keys: changing one changes the file format, while renaming the C++ field does not.
  template <class V> void Visit(V& v) {
    v("notesVersion", "notesVersion", notesVersion);
    v("major", "major", major);
    v("minor", "minor", minor);
    v("patch", "patch", patch);
  }
};
// Holds file names relative to the sounds folder, not clips; LoadClip resolves them later.
struct SoundsSection {
  std::string mainMusic, soundPositif, soundNegatif, soundAction, soundToggle, soundTab, soundSwipe, soundDiscreet,
      soundBuy;
  template <class V> void Visit(V& v) {
    v("mainMusic", "mainMusic", mainMusic);
    v("soundPositif", "soundPositif", soundPositif);
    v("soundNegatif", "soundNegatif", soundNegatif);
    v("soundAction", "soundAction", soundAction);
    v("soundToggle", "soundToggle", soundToggle);
    v("soundTab", "soundTab", soundTab);
    v("soundSwipe", "soundSwipe", soundSwipe);
    v("soundDiscreet", "soundDiscreet", soundDiscreet);
    v("soundBuy", "soundBuy", soundBuy);
  }
};
struct FooterSection {
  // These values matter only when the file parses. Without a parsed file, the defaults of
  // FooterToggleParameters itself stay in place.
  float SelectedPreferedWidthSize = 60, SelectedIconWidthSize = 120, SelectedAnchoredPosition = 30,
        AnimationDuration = 0.2f;
  template <class V> void Visit(V& v) {
    v("SelectedPreferedWidthSize", "SelectedPreferedWidthSize", SelectedPreferedWidthSize);
    v("SelectedIconWidthSize", "SelectedIconWidthSize", SelectedIconWidthSize);
    v("SelectedAnchoredPosition", "SelectedAnchoredPosition", SelectedAnchoredPosition);
    v("AnimationDuration", "AnimationDuration", AnimationDuration);
  }
};
struct DevSection {
  // The same defaults, 1 and 7, stand in ShellConfig for the case of an unreadable file, so a
  // change here belongs there too. The collector path and the notification default are repeated in
  // the same way.
  float openingDelay = 1;
  int tryToOpen = 7;
  template <class V> void Visit(V& v) {
    v("openingDelay", "openingDelay", openingDelay);
    v("tryToOpen", "tryToOpen", tryToOpen);
  }
};
struct SettingsSection {
  bool defaultIsPerfNotificationsOn = true;
  // The settings screen opens helpUrl as an absolute address and privacyPath as a relative one, so
  // the two take different forms in the file.
  std::string helpUrl, privacyPath;
  template <class V> void Visit(V& v) {
    v("defaultIsPerfNotificationsOn", "defaultIsPerfNotificationsOn", defaultIsPerfNotificationsOn);
    v("helpUrl", "helpUrl", helpUrl);
    v("privacyPath", "privacyPath", privacyPath);
  }
};
struct AnalyticsSection {
  std::string googleAnalyticsUrl, googleAnalyticsPropertyId;
  std::string collectorPath = "api/analytics/events/";
  template <class V> void Visit(V& v) {
    v("collectorPath", "collectorPath", collectorPath);
    v("googleAnalyticsUrl", "googleAnalyticsUrl", googleAnalyticsUrl);
    v("googleAnalyticsPropertyId", "googleAnalyticsPropertyId", googleAnalyticsPropertyId);
  }
};
struct ShellFile {
  VersionSection Version;
  SoundsSection Sounds;
  FooterSection Footer;
  DevSection Dev;
  SettingsSection Settings;
  AnalyticsSection Analytics;
  // The top-level keys do not always match the members: "DevSettings" fills Dev and
  // "FooterToggleParameters" fills Footer.
  template <class V> void Visit(V& v) {
    v("VersionData", "VersionData", Version);
    v("SoundsData", "SoundsData", Sounds);
    v("FooterToggleParameters", "FooterToggleParameters", Footer);
    v("DevSettings", "DevSettings", Dev);
    v("Settings", "Settings", Settings);
    v("Analytics", "Analytics", Analytics);
  }
};

SoundsData::Clip LoadClip(const std::string& name) {
  // An empty name means that no clip is wanted and gives null without a warning; a clip that fails
  // to load also gives null, but is logged.
  if (name.empty()) return nullptr;
  auto path = SoundsFolder() / name;
  std::string error;
  auto clip = engine::audio::AudioClip::LoadFile(path.string(), &error);
  if (!clip) engine::Log::Warning("sounds: " + path.string() + ": " + error);
  return clip;
}
}  // namespace

std::filesystem::path ShellConfigPath() { return AssetsFolder() / "config" / "shell.json"; }

std::filesystem::path SoundsFolder() {
  // A non-empty variable wins and is returned as it is, without a check that the folder exists.
  if (const char* env = std::getenv("PALMARES_SOUNDS"); env && *env) return env;
  // The build tree's generated clips: <build>/assets/sounds, found from the executable
  // (<build>/bin/palmares, or a test binary a few folders below <build>).
  std::error_code ec;
  // This link exists on Linux. Where it cannot be read, ec is set, the search is skipped and the
  // assets folder is used.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Climbs from the executable's folder and stops before the root. For <build>/bin/palmares it
  // tries <build>/bin, then <build>. Testing for a clip rather than for the folder passes over a
  // sounds folder without that clip, and an error during the test counts as not found.
  if (!ec)
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (std::filesystem::exists(dir / "assets" / "sounds" / "positif.wav", ec)) return dir / "assets" / "sounds";
  return AssetsFolder() / "sounds";
}

ShellConfig LoadShellConfig(const std::filesystem::path& file) {
  ShellConfig config;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Warning("shell configuration: cannot read " + file.string());
    return config;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string reason;
  auto parsed = engine::json::Read<ShellFile>(text.str(), &reason);
  // Nothing has been copied into config yet, so a parse failure returns pure defaults and never a
  // half-filled mix.
  if (!parsed) {
    engine::Log::Warning("shell configuration: " + file.string() + ": " + reason);
    return config;
  }
  // Version, Sounds and Footer already point to objects made by ShellConfig's initialisers, so
  // they are filled in place.
  config.Version->notesVersion = parsed->Version.notesVersion;
  config.Version->SetMajor(parsed->Version.major);
  config.Version->SetMinor(parsed->Version.minor);
  config.Version->SetPatch(parsed->Version.patch);
  const auto& s = parsed->Sounds;
  config.Sounds->mainMusic = LoadClip(s.mainMusic);
  config.Sounds->soundPositif = LoadClip(s.soundPositif);
  config.Sounds->soundNegatif = LoadClip(s.soundNegatif);
  config.Sounds->soundAction = LoadClip(s.soundAction);
  config.Sounds->soundToggle = LoadClip(s.soundToggle);
  config.Sounds->soundTab = LoadClip(s.soundTab);
  config.Sounds->soundSwipe = LoadClip(s.soundSwipe);
  config.Sounds->soundDiscreet = LoadClip(s.soundDiscreet);
  config.Sounds->soundBuy = LoadClip(s.soundBuy);
  // The values below are passed by position, so their order must match what FooterToggleParameters
  // expects.
  const auto& f = parsed->Footer;
  *config.Footer = {f.SelectedPreferedWidthSize, f.SelectedIconWidthSize, f.SelectedAnchoredPosition, f.AnimationDuration};
  config.devOpeningDelay = parsed->Dev.openingDelay;
  config.devTryToOpen = parsed->Dev.tryToOpen;
  config.defaultIsPerfNotificationsOn = parsed->Settings.defaultIsPerfNotificationsOn;
  config.helpUrl = parsed->Settings.helpUrl;
  config.privacyPath = parsed->Settings.privacyPath;
  config.googleAnalyticsUrl = parsed->Analytics.googleAnalyticsUrl;
  config.googleAnalyticsPropertyId = parsed->Analytics.googleAnalyticsPropertyId;
  config.analyticsCollectorPath = parsed->Analytics.collectorPath;
  return config;
}
