// The avatar endpoints (the catalogue, the bases, a random avatar; routes.cpp binds them), and
// the avatar part of a player's details and of its PATCH.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "server/src/api.h"
#include "server/src/avatar_palette.h"
#include "server/src/avatar_thumbnail.h"
#include "server/src/avatars.h"
#include "server/src/crypto.h"
#include "server/src/records.h"

namespace palmares::server {

namespace {

// Serves avatars from element and base rows, checks and stores a player's choice, and seeds the
// tables. Rows become JSON through ElementFromRow, ElementById and BaseById, which the endpoints
// and AddAvatarParts share. SaveAvatarPatch validates the whole avatar before it writes, then has
// the thumbnail redrawn from the stored rows by way of AvatarLayersOf. SeedAvatars needs the
// players to exist already, and SeedAvatarThumbnails needs the avatars it stores.
constexpr const char* kTypeNames[] = {"cloth", "eyes", "face", "gadget", "hair", "mouth", "body", "basehair", "head"};
// A type number is an index into kTypeNames. Types 0 to 5 are the slots a player chooses; 6 to 8
// are the parts that come with a base.
constexpr int kMixedType = 3;  // gadgets are worn by both genders
constexpr int kPerType = 3;

// ElementFromRow reads these columns by position, so a change of order must be made there as well.
// "free" is the tenth, which makes a column appended after the list number 10.
const char* const kElementColumns =
    "e.id, e.type, e.gender, e.name, e.icon, e.image, e.cost, e.can_buy, e.can_win, e.free";

// An element row (kElementColumns from `first` on) as the client's Customization; `unlocked`
// is whether the player may wear it.
Json ElementFromRow(const Statement& row, int first, bool unlocked) {
  // A NULL gender, meaning both, goes out as -1. The free flag at first + 9 is not sent; a caller
  // that needs it reads it from the row.
  return {{"can_buy", row.Int(first + 7) != 0},
          {"can_win", row.Int(first + 8) != 0},
          {"cost", row.Int(first + 6)},
          {"end_time", ""},
          {"gender", row.IsNull(first + 2) ? -1 : row.Int(first + 2)},
          {"icon", row.Text(first + 4)},
          {"id", row.Int(first)},
          {"image", row.Text(first + 5)},
          {"name", row.Text(first + 3)},
          {"start_time", ""},
          {"type", row.Int(first + 1)},
          {"unlocked", unlocked}};
}

// Gives null for an absent or unknown id. The element is marked unlocked without a look at who
// owns it, so this suits avatars being shown, not a list of what may be worn.
Json ElementById(Database& db, std::optional<int64_t> id) {
  if (!id) return nullptr;
  auto s = db.Prepare(std::string("SELECT ") + kElementColumns + " FROM avatar_elements e WHERE e.id = ?1");
  s.Bind(1, *id);
  return s.Step() ? ElementFromRow(s, 0, true) : Json(nullptr);
}

Json BaseById(Database& db, std::optional<int64_t> id) {
  if (!id) return nullptr;
  auto s = db.Prepare("SELECT id, color, body_id, hair_id, head_id FROM avatar_bases WHERE id = ?1");
  s.Bind(1, *id);
  if (!s.Step()) return nullptr;
  return {{"id", s.Int(0)},
          {"color", s.Text(1)},
          {"body", ElementById(db, s.Int(2))},
          {"hair", ElementById(db, s.Int(3))},
          {"head", ElementById(db, s.Int(4))}};
}

// Accepts both cases, so callers pass the text through Upper before they store or compare it. The
// character is taken as unsigned because isxdigit is undefined for negative values.
bool IsHexColor(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An optional gender that is absent comes back as -1, which GetCustomizations uses as "no filter".
int GenderField(const Call& call, const char* name, bool required) {
  auto value = call.OptIntField(name);
  if (!value) {
    if (required) throw HttpError{400, std::string("\"") + name + "\" is required"};
    return -1;
  }
  if (*value != 0 && *value != 1) throw HttpError{400, std::string("\"") + name + "\" must be 0 or 1"};
  return static_cast<int>(*value);
}

// Whether the player may wear the element: free, or owned.
bool Wearable(Database& db, int64_t playerId, int64_t elementId, bool free) {
  // A free element needs no row in player_elements, so ownership is looked up only for the others.
  if (free) return true;
  auto s = db.Prepare("SELECT 1 FROM player_elements WHERE player_id = ?1 AND element_id = ?2");
  s.Bind(1, playerId).Bind(2, elementId);
  return s.Step();
}

}  // namespace

namespace api {

void GetCustomizations(Call& call) {
  CheckQueryKeys(call, {"type", "gender"});
  const int64_t type = call.IntField("type");
  if (type < 0 || type > 8) throw HttpError{400, "\"type\" must be between 0 and 8"};
  const int gender = GenderField(call, "gender", false);
  // A ?2 of -1 switches the gender filter off; otherwise elements with a NULL gender match either
  // one. The EXISTS column comes after the ten of kElementColumns and is read below as column 10.
  auto s = call.db.Prepare(std::string("SELECT ") + kElementColumns +
                           ", EXISTS (SELECT 1 FROM player_elements o WHERE o.player_id = ?3 AND o.element_id = e.id) "
                           "FROM avatar_elements e WHERE e.type = ?1 AND (?2 < 0 OR e.gender IS NULL OR e.gender = ?2) "
                           "ORDER BY e.id");
  s.Bind(1, type).Bind(2, gender).Bind(3, call.me);
  Json results = Json::array();
  while (s.Step()) {
    const bool free = s.Int(9) != 0, owned = s.Int(10) != 0;
    // Elements that are neither free nor owned are left out, so each one listed is unlocked.
    if (free || owned) results.push_back(ElementFromRow(s, 0, free || owned));
  }
  // One page holds the whole type.
  const auto count = static_cast<int64_t>(results.size());
  call.Ok({{"count", count}, {"next", nullptr}, {"previous", nullptr}, {"results", std::move(results)}});
}

void GetBases(Call& call) {
  CheckQueryKeys(call, {"color", "body__gender"});
  const std::string color = call.RequireField("color");
  if (!IsHexColor(color)) throw HttpError{400, "\"color\" must be six hexadecimal digits"};
  const int gender = GenderField(call, "body__gender", true);
  auto s = call.db.Prepare("SELECT id FROM avatar_bases WHERE color = ?1 AND gender = ?2 ORDER BY id");
  // SeedAvatars stores base colours in upper case, so "a0b1c2" has to be looked up as "A0B1C2".
  s.Bind(1, Upper(color)).Bind(2, gender);
  Json bases = Json::array();
  while (s.Step()) bases.push_back(BaseById(call.db, s.Int(0)));
  call.Ok(bases);
}

// A complete avatar of the gender, in palette colours, from what the player may wear; never stored.
void GetRandomAvatar(Call& call) {
  CheckQueryKeys(call, {"gender"});
  const int gender = GenderField(call, "gender", true);
  // The answer is the player's usual details with only the "avatar" part replaced at the end.
  Json details = PlayerDetailsById(call.db, call.me);
  std::random_device device;
  std::mt19937 rng(device());
  auto pick = [&](std::vector<int64_t> ids) -> std::optional<int64_t> {
    // Without this test size() - 1 would wrap round to the largest size_t and the index would run
    // past the list. The empty result becomes a null slot in ElementById or BaseById.
    if (ids.empty()) return std::nullopt;
    return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)];
  };
  Json avatar = {{"gender", gender}};
  // Body, base hair and head are not drawn one by one: they come together with the base picked
  // below, so that they match.
  for (int type = 0; type <= 5; ++type) {
    auto s = call.db.Prepare("SELECT id, free FROM avatar_elements WHERE type = ?1 AND (gender IS NULL OR gender = ?2)");
    s.Bind(1, type).Bind(2, gender);
    std::vector<int64_t> ids;
    while (s.Step())
      if (Wearable(call.db, call.me, s.Int(0), s.Int(1) != 0)) ids.push_back(s.Int(0));
    avatar[kTypeNames[type]] = ElementById(call.db, pick(ids));
  }
  // Colours of the palette the client offers (an empty list gives no colour).
  auto colors = [&](const AvatarPalette::Kind& kind) -> std::string {
    const auto& list = kind.Of(gender);
    return list.empty() ? std::string() : list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)];
  };
  const AvatarPalette& palette = ServerAvatarPalette();
  std::vector<int64_t> bases;
  auto s = call.db.Prepare("SELECT id FROM avatar_bases WHERE gender = ?1 ORDER BY id");
  s.Bind(1, gender);
  while (s.Step()) bases.push_back(s.Int(0));
  avatar["base"] = BaseById(call.db, pick(bases));
  avatar["eyes_color"] = colors(palette.eyes);
  avatar["hair_color"] = colors(palette.hair);
  avatar["mouth_color"] = colors(palette.mouth);
  avatar["thumbnail"] = "";
  details["avatar"] = std::move(avatar);
  call.Ok(details);
}

}  // namespace api

namespace {

// All of these must be present, so a patch always carries the whole avatar. The "_color" ending
// decides the kind expected: strings for those, integers for the others.
const char* const kPatchKeys[] = {"gender",   "face_id",    "eyes_id",     "mouth_id",   "hair_id",  "gadget_id",
                                  "cloth_id", "eyes_color", "mouth_color", "hair_color", "base_id"};

}  // namespace

void AddAvatarParts(Database& db, int64_t playerId, Json& avatar) {
  auto s = db.Prepare(
      "SELECT base_id, cloth_id, eyes_id, face_id, gadget_id, hair_id, mouth_id FROM player_avatars "
      "WHERE player_id = ?1");
  s.Bind(1, playerId);
  // A player without a player_avatars row still gets all the keys, each with null, so the shape of
  // the answer stays the same.
  const bool worn = s.Step();
  avatar["base"] = worn ? BaseById(db, s.OptInt(0)) : Json(nullptr);
  const char* slots[] = {"cloth", "eyes", "face", "gadget", "hair", "mouth"};
  // Column 0 is the base, so slot i is column i + 1: "cloth" reads column 1 and "mouth" column 6.
  // The names must keep the order of the SELECT.
  for (int i = 0; i < 6; ++i) avatar[slots[i]] = worn ? ElementById(db, s.OptInt(i + 1)) : Json(nullptr);
}

// Checks kinds first, then the gender, each element and the base, and only then writes, so a
// refused patch leaves the stored avatar as it was. A null `thumbnails` means that pictures are
// not drawn.
void SaveAvatarPatch(Database& db, int64_t playerId, const Json& avatar, AvatarThumbnails* thumbnails) {
  if (!avatar.is_object()) throw HttpError{400, "\"avatar\" must be an object"};
  for (const char* key : kPatchKeys) {
    if (!avatar.contains(key)) throw HttpError{400, std::string("\"avatar.") + key + "\" is missing"};
    const Json& v = avatar[key];
    const bool text = std::string(key).ends_with("_color");
    // The kinds are settled for every key here, which is what lets the get calls further down
    // convert without a type error.
    if (text ? !v.is_string() : !v.is_number_integer())
      throw HttpError{400, std::string("\"avatar.") + key + "\" has the wrong kind"};
    if (text && !IsHexColor(v.get<std::string>()))
      throw HttpError{400, std::string("\"avatar.") + key + "\" must be six hexadecimal digits"};
  }
  const int64_t gender = avatar["gender"].get<int64_t>();
  if (gender != 0 && gender != 1) throw HttpError{400, "\"avatar.gender\" must be 0 or 1"};
  // Each element: known, of its slot's type, of the avatar's gender (or mixed), wearable.
  const std::pair<const char*, int> slots[] = {{"cloth_id", 0}, {"eyes_id", 1}, {"face_id", 2},
                                               {"gadget_id", 3}, {"hair_id", 4}, {"mouth_id", 5}};
  std::vector<int64_t> ids;
  for (const auto& [key, type] : slots) {
    const int64_t id = avatar[key].get<int64_t>();
    auto s = db.Prepare("SELECT type, gender, free FROM avatar_elements WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) throw HttpError{400, std::string("\"avatar.") + key + "\" names no element"};
    if (s.Int(0) != type) throw HttpError{400, std::string("\"avatar.") + key + "\" is not a " + kTypeNames[type]};
    // A NULL gender fits either avatar, as with the gadgets.
    if (!s.IsNull(1) && s.Int(1) != gender)
      throw HttpError{400, std::string("\"avatar.") + key + "\" is of the other gender"};
    // This repeats on the server the choice offered by GetCustomizations, as a client could send
    // the id of an element it was never shown. It answers 403, not 400: the element exists but is
    // not the player's.
    if (!Wearable(db, playerId, id, s.Int(2) != 0))
      throw HttpError{403, std::string("\"avatar.") + key + "\" is not owned"};
    ids.push_back(id);
  }
  const int64_t baseId = avatar["base_id"].get<int64_t>();
  {
    auto s = db.Prepare("SELECT gender FROM avatar_bases WHERE id = ?1");
    s.Bind(1, baseId);
    if (!s.Step()) throw HttpError{400, "\"avatar.base_id\" names no base"};
    if (s.Int(0) != gender) throw HttpError{400, "\"avatar.base_id\" is of the other gender"};
  }
  const std::string eyes = Upper(avatar["eyes_color"]), hair = Upper(avatar["hair_color"]),
                    mouth = Upper(avatar["mouth_color"]);
  auto player = db.Prepare(
      "UPDATE players SET gender = ?1, eyes_color = ?2, hair_color = ?3, mouth_color = ?4 WHERE id = ?5");
  // The gender and the three colours live in the players row and the worn ids in player_avatars.
  // AvatarLayersOf joins the two, so both must be written before the thumbnail is drawn.
  player.Bind(1, gender).Bind(2, eyes).Bind(3, hair).Bind(4, mouth).Bind(5, playerId).Run();
  auto worn = db.Prepare(
      "INSERT OR REPLACE INTO player_avatars(player_id, base_id, cloth_id, eyes_id, face_id, gadget_id, hair_id, "
      "mouth_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  worn.Bind(1, playerId).Bind(2, baseId);
  // ids[0] goes to ?3, cloth_id, and ids[5] to ?8, mouth_id.
  for (int i = 0; i < 6; ++i) worn.Bind(3 + i, ids[i]);
  worn.Run();
  if (thumbnails) {
    // The result is ignored on purpose of the flow: when drawing fails, the new avatar stays saved
    // and the player keeps the previous picture.
    UpdateAvatarThumbnail(db, *thumbnails, playerId);
    return;
  }
  // Without a media folder no picture is drawn, but the address still follows the avatar's
  // content, so a cached copy of the old one is never shown.
  std::string key = std::to_string(gender) + ":" + std::to_string(baseId) + ":" + eyes + hair + mouth;
  // The separators keep different ids apart: without them 1 and 23 would give the same key as 12
  // and 3.
  for (int64_t id : ids) key += ":" + std::to_string(id);
  auto address = db.Prepare("UPDATE players SET avatar_thumbnail = ?1 WHERE id = ?2");
  // The name depends only on the player and the key, so saving the same avatar twice gives the
  // same address. For player 7 it is "avatars/thumbnails/7_", 16 characters of the hash and
  // ".png".
  address.Bind(1, "avatars/thumbnails/" + std::to_string(playerId) + "_" + Sha256Hex(key).substr(0, 16) + ".png")
      .Bind(2, playerId)
      .Run();
}

// Returns no layers when the player has no avatar row. The LEFT JOINs keep the row when a slot is
// NULL, so one missing piece drops one layer and not the whole picture.
std::vector<ThumbnailLayer> AvatarLayersOf(Database& db, int64_t playerId) {
  // The client's stacking order, bottom first; eyes, mouth and hair with their tinted copy.
  auto s = db.Prepare(
      "SELECT body.image, cloth.image, head.image, face.image, eyes.image, p.eyes_color, mouth.image, "
      "p.mouth_color, basehair.image, hair.image, p.hair_color, gadget.image "
      "FROM player_avatars a JOIN players p ON p.id = a.player_id "
      "LEFT JOIN avatar_bases b ON b.id = a.base_id "
      "LEFT JOIN avatar_elements body ON body.id = b.body_id "
      "LEFT JOIN avatar_elements head ON head.id = b.head_id "
      "LEFT JOIN avatar_elements basehair ON basehair.id = b.hair_id "
      "LEFT JOIN avatar_elements cloth ON cloth.id = a.cloth_id "
      "LEFT JOIN avatar_elements face ON face.id = a.face_id "
      "LEFT JOIN avatar_elements eyes ON eyes.id = a.eyes_id "
      "LEFT JOIN avatar_elements mouth ON mouth.id = a.mouth_id "
      "LEFT JOIN avatar_elements hair ON hair.id = a.hair_id "
      "LEFT JOIN avatar_elements gadget ON gadget.id = a.gadget_id "
      "WHERE a.player_id = ?1");
  s.Bind(1, playerId);
  std::vector<ThumbnailLayer> layers;
  if (!s.Step()) return layers;
  auto add = [&](int column, int tintColumn) {
    // No element in the slot, or one without an image: the layer is skipped and the rest keep
    // their order.
    if (s.IsNull(column)) return;
    // An empty tint stands for "draw as it is"; it is used for columns called with -1 and for a
    // colour that is NULL.
    layers.push_back({s.Text(column), tintColumn < 0 || s.IsNull(tintColumn) ? "" : s.Text(tintColumn)});
  };
  // The numbers are columns of the SELECT above, and the order of these calls is the stacking
  // order. Columns 5, 7 and 10 are colours, so they appear only as the tint of the picture just
  // before them.
  add(0, -1);
  add(1, -1);
  add(2, -1);
  add(3, -1);
  add(4, 5);
  add(6, 7);
  add(8, -1);
  add(9, 10);
  add(11, -1);
  return layers;
}

// Draws what the database holds now, so it must run after the avatar rows are written. It returns
// true only when a new address was stored; without layers it returns false and logs nothing.
bool UpdateAvatarThumbnail(Database& db, AvatarThumbnails& thumbnails, int64_t playerId) {
  const auto layers = AvatarLayersOf(db, playerId);
  if (layers.empty()) return false;
  std::string error;
  const auto address = thumbnails.Render(layers, error);
  if (!address) {
    std::fprintf(stderr, "palmares-server: player %lld keeps the previous thumbnail: %s\n",
                 static_cast<long long>(playerId), error.c_str());
    return false;
  }
  auto update = db.Prepare("UPDATE players SET avatar_thumbnail = ?1 WHERE id = ?2");
  update.Bind(1, *address).Bind(2, playerId).Run();
  return true;
}

void SeedAvatarThumbnails(Database& db, AvatarThumbnails& thumbnails) {
  // The ids are collected first, so the reading query has run to its end before the loop starts to
  // draw and update.
  std::vector<int64_t> ids;
  auto s = db.Prepare("SELECT player_id FROM player_avatars ORDER BY player_id");
  while (s.Step()) ids.push_back(s.Int(0));
  int failed = 0;
  // A player whose avatar has no layers at all counts as failed too.
  for (int64_t id : ids) failed += UpdateAvatarThumbnail(db, thumbnails, id) ? 0 : 1;
  if (failed > 0) std::fprintf(stderr, "palmares-server: %d seeded players keep their drawn thumbnail\n", failed);
}

// Fills the elements, then the bases, then an avatar for each player. Ids are given out from 1 and
// inserted plainly, so the two tables must not hold those ids yet. Choices follow from the
// player's id, not from chance, so the same players and palette give the same avatars.
void SeedAvatars(Database& db, bool incomplete) {
  auto element = db.Prepare(
      "INSERT INTO avatar_elements(id, type, gender, name, icon, image, cost, can_buy, can_win, free) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  int64_t next = 1;
  auto add = [&](int type, int gender, int n, bool free) {
    const std::string g = gender < 0 ? "mixed" : std::to_string(gender);
    const std::string stem = std::string(kTypeNames[type]) + "_" + g + "_" + std::to_string(n);
    // The one prepared statement serves every element, so it is reset before new values are bound.
    element.Reset();
    // `next` runs across all types. The loop below uses 1 to 33: six each for five types and three
    // gadgets. The parts of the bases follow from 34.
    element.Bind(1, next).Bind(2, type);
    gender < 0 ? element.BindNull(3) : element.Bind(3, gender);
    element.Bind(4, std::string(kTypeNames[type]) + " " + std::to_string(n))
        .Bind(5, "/media/avatars/icons/" + stem + ".png")
        .Bind(6, "/media/avatars/" + stem + ".png")
        .Bind(7, free ? 0 : 100)
        .Bind(8, free ? 0 : 1)
        .Bind(9, free ? 0 : 1)
        .Bind(10, free ? 1 : 0)
        .Run();
    return next++;
  };
  // Elements: three of each per gender (gadgets for both), the last one to be owned.
  std::vector<int64_t> first[2][6], locked[2][6];
  for (int type = 0; type <= 5; ++type) {
    for (int gender : {0, 1}) {
      // Gadgets are added once, in the pass for gender 0, and gender 1 then shares their ids. This
      // relies on gender 0 coming first in the loop.
      if (type == kMixedType && gender == 1) {
        first[1][type] = first[0][type];
        locked[1][type] = locked[0][type];
        continue;
      }
      for (int n = 1; n <= kPerType; ++n) {
        // With kPerType at 3, numbers 1 and 2 are free and 3 is locked.
        const bool free = n < kPerType;
        const int64_t id = add(type, type == kMixedType ? -1 : gender, n, free);
        (free ? first : locked)[gender][type].push_back(id);
      }
    }
  }
  // Bases: each gender in each of its skin colours, with its own body, base hair and head
  // (pictures <part>_<gender>_<n>, n the colour's rank in the palette).
  const AvatarPalette& palette = ServerAvatarPalette();
  auto base = db.Prepare(
      "INSERT INTO avatar_bases(id, gender, color, body_id, hair_id, head_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  std::vector<int64_t> bases[2];
  int64_t baseId = 1;
  for (int gender : {0, 1}) {
    const auto& skins = palette.skin.Of(gender);
    for (size_t c = 0; c < skins.size(); ++c) {
      const int n = static_cast<int>(c) + 1;
      // The declarations run from left to right, so a base's parts get consecutive ids: 34, 35 and
      // 36 for the first one. They are marked free, with cost 0.
      const int64_t body = add(6, gender, n, true), hair = add(7, gender, n, true), head = add(8, gender, n, true);
      base.Reset();
      base.Bind(1, baseId).Bind(2, gender).Bind(3, Upper(skins[c])).Bind(4, body).Bind(5, hair).Bind(6, head).Run();
      bases[gender].push_back(baseId++);
    }
  }
  // Every player: a complete avatar of their gender in palette colours, and the first locked
  // cloth owned.
  auto colours = db.Prepare("UPDATE players SET eyes_color = ?1, hair_color = ?2, mouth_color = ?3 WHERE id = ?4");
  auto players = db.Prepare("SELECT id, gender FROM players ORDER BY id");
  auto own = db.Prepare("INSERT OR IGNORE INTO player_elements(player_id, element_id) VALUES (?1, ?2)");
  auto worn = db.Prepare(
      "INSERT OR REPLACE INTO player_avatars(player_id, base_id, cloth_id, eyes_id, face_id, gadget_id, hair_id, "
      "mouth_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  while (players.Step()) {
    const int64_t id = players.Int(0);
    // Any stored gender other than 1 is dressed as 0, which keeps the index within the two-element
    // arrays.
    const int gender = players.Int(1) == 1 ? 1 : 0;
    own.Reset();
    // This is cloth number 3 of the gender: id 3 for gender 0 and id 6 for gender 1. It is owned
    // but not worn, as the avatar below uses the free elements only.
    own.Bind(1, id).Bind(2, locked[gender][0].front()).Run();
    auto pick = [&](const AvatarPalette::Kind& kind, int64_t salt) {
      const auto& list = kind.Of(gender);
      // The salt keeps the three colours from moving in step. With lists of four, player 6 gets
      // entry 2 for the eyes, 3 for the hair and 0 for the mouth.
      return list.empty() ? std::string("FFFFFF") : Upper(list[static_cast<size_t>(id + salt) % list.size()]);
    };
    colours.Reset();
    colours.Bind(1, pick(palette.eyes, 0)).Bind(2, pick(palette.hair, 1)).Bind(3, pick(palette.mouth, 2)).Bind(4, id).Run();
    worn.Reset();
    worn.Bind(1, id).Bind(2, bases[gender][static_cast<size_t>(id) % bases[gender].size()]);
    for (int type = 0; type <= 5; ++type) {
      const auto& choice = first[gender][type];
      // Each list holds two free elements, and adding the type varies the mix. Player 5 of gender
      // 0 gets 5 % 2 = 1, the second cloth (id 2), but 6 % 2 = 0, the first eyes (id 7).
      worn.Bind(3 + type, choice[static_cast<size_t>(id + type) % choice.size()]);
    }
    worn.Run();
  }
  if (incomplete) {
    // Leaves two gaps for the null cases: the player with the highest id has no avatar at all, and
    // the one with the id just below it, if there is one, has no cloth.
    db.ExecScript(
        "DELETE FROM player_avatars WHERE player_id = (SELECT MAX(id) FROM players);"
        "UPDATE player_avatars SET cloth_id = NULL WHERE player_id = (SELECT MAX(id) - 1 FROM players);");
  }
}

}  // namespace palmares::server
