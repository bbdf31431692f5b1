/*
 * Stores the demo themes, grants themes to players and lists a player's themes as JSON. The tables
 * hold media paths relative to the media root; ThemesOf puts the public base in front when
 * reading, so a changed address needs no data update. ListThemes serves that list for the calling
 * player.
 */
#include "server/src/themes.h"

#include "server/src/api.h"
#include "server/src/organisation_cache.h"

namespace palmares::server {

// Array order matters: SeedThemes grants the first kSeedOwnedThemes entries, so that constant may
// not exceed 4.
const DemoTheme kDemoThemes[4] = {
    {1, "Océan", "3A7BD5", "demo", false, "background.png"},
    {2, "Forêt", "2EA06B", "forest", true, "background.dds"},
    {3, "Soleil", "E08A2C", "sun", false, "background.jpg"},
    {4, "Améthyste", "8E5BC9", "amethyst", true, "background.dds"},
};

// Players must already exist, because the grants select from the players table as it stands;
// players added later get nothing from here.
void SeedThemes(Database& db) {
  auto theme = db.Prepare(
      "INSERT INTO themes(id, name, color, background, background_dxt, spritesheet, spritesheet_dxt, datafile, icon) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  for (const DemoTheme& t : kDemoThemes) {
    const std::string dir = std::string("themes/") + t.folder + "/";
    theme.Reset();
    theme.Bind(1, t.id).Bind(2, t.name).Bind(3, t.color);
    theme.Bind(4, dir + t.background).Bind(5, dir + "background.dds");
    // The dds flag affects only the plain sheet column: forest gets themes/forest/sheet.dds there,
    // demo gets themes/demo/sheet.png. The _dxt column holds sheet.dds either way.
    theme.Bind(6, dir + (t.dds ? "sheet.dds" : "sheet.png")).Bind(7, dir + "sheet.dds");
    theme.Bind(8, dir + "atlas.json").Bind(9, dir + "icon.png").Run();
  }
  // One statement per theme keeps the acquisition order theme by theme for every player.
  for (int k = 0; k < kSeedOwnedThemes; ++k) {
    auto grant = db.Prepare("INSERT INTO player_themes(player_id, theme_id) SELECT id, ?1 FROM players ORDER BY id");
    grant.Bind(1, kDemoThemes[k].id).Run();
  }
}

bool GrantTheme(Database& db, int64_t player, int64_t theme) {
  auto grant = db.Prepare("INSERT OR IGNORE INTO player_themes(player_id, theme_id) VALUES (?1, ?2)");
  grant.Bind(1, player).Bind(2, theme).Run();
  // changes() reports the last completed insert on this same connection, so no other write may
  // come between. An ignored insert gives 0, and the caller gets false.
  auto changed = db.Prepare("SELECT changes()");
  changed.Step();
  return changed.Int(0) > 0;
}

Json ThemesOf(Database& db, int64_t player, const std::string& mediaBase) {
  auto s = db.PrepareCached(
      "SELECT t.id, t.name, t.color, t.background, t.background_dxt, t.spritesheet, t.spritesheet_dxt, t.datafile, "
      "t.icon FROM player_themes pt JOIN themes t ON t.id = pt.theme_id WHERE pt.player_id = ?1 ORDER BY pt.seq");
  s.Bind(1, player);
  Json out = Json::array();
  while (s.Step()) {
    out.push_back({{"id", std::to_string(s.Int(0))},
                   {"name", s.Text(1)},
                   {"color", s.Text(2)},
                   {"background", mediaBase + s.Text(3)},
                   {"background_dxt", mediaBase + s.Text(4)},
                   {"spritesheet", mediaBase + s.Text(5)},
                   {"spritesheet_dxt", mediaBase + s.Text(6)},
                   {"datafile", mediaBase + s.Text(7)},
                   {"icon", mediaBase + s.Text(8)},
                   {"unlocked", true}});
  }
  return out;
}

namespace api {

void ListThemes(Call& call) {
  CheckQueryKeys(call, {});
  // The configured public address, never the request's Host header.
  if (!call.state || call.state->mediaBase.empty()) throw HttpError{500, "no public address"};
  call.Ok(ThemesOf(call.db, call.me, call.state->mediaBase));
}

}  // namespace api
}  // namespace palmares::server
