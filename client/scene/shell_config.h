#pragma once
// The shell's configuration assets (assets/config/shell.json): version, sound clips,
// footer animation, the wipe tap sequence, settings links, web analytics.
#include <filesystem>
#include <memory>
#include <string>

#include "client/shell/footer_toggle_parameters.h"
#include "client/shell/version_data.h"
#include "client/ui/sounds_data.h"

struct ShellConfig {
  std::shared_ptr<VersionData> Version = std::make_shared<VersionData>();
  std::shared_ptr<SoundsData> Sounds = std::make_shared<SoundsData>();
  std::shared_ptr<FooterToggleParameters> Footer = std::make_shared<FooterToggleParameters>();
  float devOpeningDelay = 1.0f;
  int devTryToOpen = 7;
  bool defaultIsPerfNotificationsOn = true;
  std::string helpUrl;
  std::string privacyPath;
  std::string googleAnalyticsUrl;
  std::string googleAnalyticsPropertyId;
  // Path of the reference server's analytics collector under jsonUrl (empty: events stay local).
  std::string analyticsCollectorPath = "api/analytics/events/";
};

// Reads the file and loads the clips it names from the sounds folder. A missing file or
// clip leaves the defaults (a clip left unset plays nothing), with a warning.
ShellConfig LoadShellConfig(const std::filesystem::path& file);
std::filesystem::path ShellConfigPath();
// Where the generated clips are: $PALMARES_SOUNDS, else the build tree's assets/sounds,
// else the assets folder's sounds/.
std::filesystem::path SoundsFolder();
