/*
 * Turns two JSON files into the tab list of the avatar screen. LoadAvatarScreenConfig has the
 * palette read first, because a tab holds just the name of a colour list, which
 * ParseAvatarScreenConfig looks up and converts to colours. A file that cannot be read or parsed
 * is logged and yields an empty result, so a missing palette still leaves the tabs, without
 * colours.
 */
#include "client/avatar/avatar_type_parameters.h"

#include <fstream>
#include <sstream>

#include "client/core/app_config.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace {

// One tab as written in the JSON. The type stays a plain int so that a number outside the
// enumeration can be read first and refused afterwards.
struct TabEntry {
  int type = 0;
  bool isMixed = false;
  std::string colors, label, icon;
  template <class V> void Visit(V& v) {
    v("type", "type", type);
    v("isMixed", "isMixed", isMixed);
    v("colors", "colors", colors);
    v("label", "label", label);
    v("icon", "icon", icon);
  }
};

struct ScreenFile {
  int firstTab = 0;
  std::vector<TabEntry> tabs;
  template <class V> void Visit(V& v) {
    v("firstTab", "firstTab", firstTab);
    v("AvatarTypeParameters", "AvatarTypeParameters", tabs);
  }
};

std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<AvatarColor> Colors(const std::vector<std::string>& texts) {
  std::vector<AvatarColor> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(ParseColorText(t));
  return out;
}

}  // namespace

// The pointer leads into this palette, so it must not be kept longer than the palette lives.
const AvatarPalette::Kind* AvatarPalette::Find(const std::string& name) const {
  if (name == "skin") return &skin;
  if (name == "eyes") return &eyes;
  if (name == "hair") return &hair;
  if (name == "mouth") return &mouth;
  return nullptr;
}

AvatarPalette ReadAvatarPalette(const std::filesystem::path& file) {
  auto text = ReadText(file);
  // This text is logged when the file could not be opened; otherwise Read is handed the string for
  // its own reason.
  std::string reason = "cannot read the file";
  std::optional<AvatarPalette> palette = text ? engine::json::Read<AvatarPalette>(*text, &reason) : std::nullopt;
  if (!palette) {
    engine::Log::Warning("avatar palette: " + file.string() + ": " + reason);
    return {};
  }
  return *palette;
}

AvatarScreenConfig ParseAvatarScreenConfig(const std::string& text, const AvatarPalette& palette) {
  std::string reason;
  auto parsed = engine::json::Read<ScreenFile>(text, &reason);
  AvatarScreenConfig config;
  if (!parsed) {
    engine::Log::Warning("avatar screen configuration: " + reason);
    return config;
  }
  for (const TabEntry& e : parsed->tabs) {
    // Checked before the cast below: a type of 6 is logged and skipped, and the tabs around it
    // keep their order.
    if (e.type < 0 || e.type > 5) {
      engine::Log::Warning("avatar screen configuration: a tab of type " + std::to_string(e.type) + " is left out");
      continue;
    }
    AvatarTypeParameters p;
    p.type = static_cast<CustomizationType>(e.type);
    p.isMixed = e.isMixed;
    p.icon = e.icon;
    p.label = e.label;
    if (const AvatarPalette::Kind* kind = palette.Find(e.colors)) {
      p.maleColors = Colors(kind->male);
      p.femaleColors = Colors(kind->female);
    }
    config.tabs.push_back(std::move(p));
  }
  // Clamped to the tabs kept, not to those in the file: with 4 kept, 7 becomes 3 and -1 becomes 0.
  // An empty list is handled apart because the upper bound would be -1, below the lower one, which
  // std::clamp does not allow.
  config.firstTab = config.tabs.empty() ? 0 : std::clamp(parsed->firstTab, 0, int(config.tabs.size()) - 1);
  return config;
}

AvatarScreenConfig ReadAvatarScreenConfig(const std::filesystem::path& file, const AvatarPalette& palette) {
  auto text = ReadText(file);
  if (!text) {
    engine::Log::Warning("avatar screen configuration: cannot read " + file.string());
    return {};
  }
  return ParseAvatarScreenConfig(*text, palette);
}

AvatarScreenConfig LoadAvatarScreenConfig() {
  const auto folder = AssetsFolder() / "config";
  return ReadAvatarScreenConfig(folder / "avatar.json", ReadAvatarPalette(folder / "avatar_palette.json"));
}
