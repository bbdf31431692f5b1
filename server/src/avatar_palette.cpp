/*
 * Parses the palette JSON held in the program into colour lists per kind and gender, once, on the
 * first call, then hands out a reference to that same object.
 */
#include "server/src/avatar_palette.h"

#include <nlohmann/json.hpp>

#include "avatar_palette_json.h"

namespace palmares::server {

namespace {
AvatarPalette::Kind ReadKind(const nlohmann::json& file, const char* name) {
  AvatarPalette::Kind kind;
  if (!file.contains(name)) return kind;
  const auto& k = file[name];
  // The first letter of the name picks the list; a gender the kind lacks leaves its list empty.
  for (const char* gender : {"male", "female"})
    if (k.contains(gender))
      for (const auto& c : k[gender]) (gender[0] == 'm' ? kind.male : kind.female).push_back(c.get<std::string>());
  return kind;
}
}  // namespace

const AvatarPalette& ServerAvatarPalette() {
  static const AvatarPalette palette = [] {
    const auto file = nlohmann::json::parse(kAvatarPaletteJson);
    return AvatarPalette{ReadKind(file, "skin"), ReadKind(file, "eyes"), ReadKind(file, "hair"),
                         ReadKind(file, "mouth")};
  }();
  return palette;
}

}  // namespace palmares::server
