// Visual themes: the demo themes of the seed, what a player owns, and the Theme records of the
// themes endpoint.
#pragma once

#include <cstdint>
#include <string>

#include "server/src/call.h"

namespace palmares::server {

// One demo theme; its files are drawn by tools/media under themes/<folder>/: sheet.png,
// sheet.dds (DXT5), atlas.json, background.png, background.dds (DXT1), icon.png, and for the
// themes that show a JPEG background.jpg.
struct DemoTheme {
  int id;
  const char* name;
  const char* color;   // RRGGBB
  const char* folder;
  bool dds;            // "spritesheet" names the DDS sheet
  const char* background;  // the file "background" names
};
// The seeded themes, by id. The first kSeedOwnedThemes are given to every player.
extern const DemoTheme kDemoThemes[4];
constexpr int kSeedOwnedThemes = 3;

// Writes the demo themes and gives every existing player the first ones (seed).
void SeedThemes(Database& db);
// Gives `theme` to `player`, last in their list; false when it was already theirs.
bool GrantTheme(Database& db, int64_t player, int64_t theme);
// The player's themes in acquisition order, as Theme records whose addresses are absolute:
// `mediaBase` (e.g. "http://127.0.0.1:8765/media/") followed by the file's path. Every listed
// theme is owned, so "unlocked" is true.
Json ThemesOf(Database& db, int64_t player, const std::string& mediaBase);

}  // namespace palmares::server
