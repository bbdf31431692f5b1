// The avatar catalogue, bases, random avatar and the save of a player's avatar.
#include <unistd.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

namespace {

// Exercises the avatar catalogue, bases, random draw and saves over HTTP, then the pictures drawn
// for saved avatars. SetUp logs AGENT01 in and keeps the player's JSON as a baseline; PatchOf
// flattens the nested avatar of an answer into the ids and colours a save expects, and tests alter
// fields of that patch before sending it. The server outlives a single test, so the tests here
// that save an avatar put the first one back. The upgrade and thumbnail tests use servers of their
// own, because they empty tables or delete picture files.
class AvatarApiTest : public ServerTest {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on with an empty
  // token or a me that is not an object.
  void SetUp() override {
    token = Login("AGENT01");
    ASSERT_FALSE(token.empty());
    me = Get("api/me/", token).body;
    ASSERT_TRUE(me.is_object());
  }
  // Needs me, so it can be called only once SetUp has filled it.
  std::string PlayerPath() const { return "api/players/" + std::to_string(me["id"].get<int64_t>()) + "/"; }
  // The patch of the player's current avatar.
  Json PatchOf(const Json& avatar) const {
    // Slots must be objects: indexing a null slot of a const Json throws. That suits complete
    // avatars, such as the one in me or a random one, but not the clothless player of the fixture.
    return {{"gender", avatar["gender"]},
            {"face_id", avatar["face"]["id"]},
            {"eyes_id", avatar["eyes"]["id"]},
            {"mouth_id", avatar["mouth"]["id"]},
            {"hair_id", avatar["hair"]["id"]},
            {"gadget_id", avatar["gadget"]["id"]},
            {"cloth_id", avatar["cloth"]["id"]},
            {"eyes_color", avatar["eyes_color"]},
            {"mouth_color", avatar["mouth_color"]},
            {"hair_color", avatar["hair_color"]},
            {"base_id", avatar["base"]["id"]}};
  }
  std::string token;
  // Read before the test body and not refreshed after a save, so it stays the state to compare
  // with and return to.
  Json me;
};

}  // namespace

TEST_F(AvatarApiTest, EveryPlayerStartsWithACompleteAvatar) {
  const Json& avatar = me["avatar"];
  for (const char* slot : {"cloth", "eyes", "face", "gadget", "hair", "mouth"}) {
    ASSERT_TRUE(avatar[slot].is_object()) << slot;
    EXPECT_GT(avatar[slot]["id"].get<int64_t>(), 0) << slot;
    EXPECT_FALSE(avatar[slot]["image"].get<std::string>().empty()) << slot;
  }
  ASSERT_TRUE(avatar["base"].is_object());
  for (const char* part : {"body", "hair", "head"}) EXPECT_GT(avatar["base"][part]["id"].get<int64_t>(), 0);
  // Six digits without a leading hash, as in F2C9A0.
  EXPECT_EQ(avatar["base"]["color"].get<std::string>().size(), 6u);
}

// A seeded player's gender, and so the avatar drawn for them, follows their first name.
TEST_F(AvatarApiTest, SeededGendersFollowTheFirstNames) {
  const std::set<std::string> female = {"Léa", "Chloé", "Manon", "Inès", "Jade", "Zoé", "Emma", "Océane"};
  const std::set<std::string> male = {"Hugo", "Lucas", "Théo", "Louis", "Gabriel", "Arthur", "Jules", "Nathan"};
  auto s = server_->Db().Prepare("SELECT first_name, gender FROM players");
  int checked = 0;
  while (s.Step()) {
    const std::string first = s.Text(0);
    if (female.count(first)) {
      // Gender 1 goes with the first list of names and 0 with the second; a name in neither list
      // is skipped.
      EXPECT_EQ(s.Int(1), 1) << first;
    }
    if (male.count(first)) {
      EXPECT_EQ(s.Int(1), 0) << first;
    }
    checked += female.count(first) + male.count(first);
  }
  // The loop compares nothing for names outside both lists, so this keeps the test from passing
  // when hardly any seeded player matched.
  EXPECT_GT(checked, 10);
  auto agent = server_->Db().Prepare("SELECT first_name FROM players WHERE username = 'AGENT01'");
  ASSERT_TRUE(agent.Step());
  EXPECT_EQ(agent.Text(0), "Chloé");
  EXPECT_EQ(me["avatar"]["gender"].get<int>(), 1);  // the avatar she is seeded with
}

TEST_F(AvatarApiTest, CatalogueListsOneTypeOfOneGenderOrBothAndIdsAreUniqueAcrossTypes) {
  // Kept across all six types: an id listed under type 0 and met again under type 3 fails the
  // insert below. An id alone must tell which element is meant.
  std::set<int64_t> ids;
  for (int type = 0; type <= 5; ++type) {
    Answer both = Get("api/avatar/customizations/?type=" + std::to_string(type), token);
    ASSERT_EQ(both.status, 200) << type;
    EXPECT_TRUE(both.body["next"].is_null());
    // With next null as well, the count shows that the whole list came in one page.
    EXPECT_EQ(both.body["count"], both.body["results"].size());
    for (const Json& e : both.body["results"]) {
      EXPECT_EQ(e["type"], type);
      EXPECT_TRUE(e["unlocked"].get<bool>());
      EXPECT_TRUE(ids.insert(e["id"].get<int64_t>()).second) << "id twice: " << e["id"];
    }
    Answer male = Get("api/avatar/customizations/?type=" + std::to_string(type) + "&gender=0", token);
    ASSERT_EQ(male.status, 200);
    // An element of gender -1 fits both genders, so it belongs in a list filtered by either.
    for (const Json& e : male.body["results"]) EXPECT_TRUE(e["gender"] == 0 || e["gender"] == -1);
    // The male list must be strictly shorter than the full one, except for type 3, where equal
    // sizes pass too: n < n + 1.
    EXPECT_LT(male.body["results"].size(), both.body["results"].size() + (type == 3 ? 1 : 0));
  }
}

TEST_F(AvatarApiTest, TheCatalogueHoldsWhatThePlayerMayWear) {
  // The seed gives AGENT01 one locked cloth; the other locked cloth is not listed.
  Answer cloth = Get("api/avatar/customizations/?type=0", token);
  ASSERT_EQ(cloth.status, 200);
  int locked = 0;
  // An entry with can_buy set counts as locked. The sum tells apart a list that hides the unowned
  // cloth (1) from one that shows both (2).
  for (const Json& e : cloth.body["results"]) locked += e["can_buy"].get<bool>() ? 1 : 0;
  EXPECT_EQ(locked, 1);
}

TEST_F(AvatarApiTest, BasesOfAColourInEitherCaseAndNoneForAnUnknownOne) {
  Answer upper = Get("api/avatar/bases/?color=F2C9A0&body__gender=0", token);
  ASSERT_EQ(upper.status, 200);
  ASSERT_EQ(upper.body.size(), 1u);
  EXPECT_EQ(upper.body[0]["color"], "F2C9A0");
  // A base is built from three elements whose types, 6 to 8, follow on from the 0 to 5 of the
  // customisations.
  for (const auto& [part, type] : {std::pair{"body", 6}, {"hair", 7}, {"head", 8}})
    EXPECT_EQ(upper.body[0][part]["type"], type);
  Answer lower = Get("api/avatar/bases/?color=f2c9a0&body__gender=0", token);
  // Comparing whole bodies shows that the case of the requested colour leaves no trace in the
  // answer.
  EXPECT_EQ(lower.body, upper.body);
  Answer female = Get("api/avatar/bases/?color=F2C9A0&body__gender=1", token);
  ASSERT_EQ(female.body.size(), 1u);
  EXPECT_NE(female.body[0]["id"], upper.body[0]["id"]);
  Answer none = Get("api/avatar/bases/?color=FFFFFF&body__gender=0", token);
  ASSERT_EQ(none.status, 200);
  // A well-formed colour that no base has gives 200 and an empty array; a malformed one such as
  // GGGGGG is a 400 in the next test.
  EXPECT_TRUE(none.body.is_array() && none.body.empty());
}

TEST_F(AvatarApiTest, BadQueriesAre400AndNoTokenIs401) {
  // Covers a missing parameter, a value out of range, a type that is not a number, and colours
  // that are too short or not hexadecimal.
  const char* bad[] = {
      "api/avatar/customizations/",          "api/avatar/customizations/?type=9",
      "api/avatar/customizations/?type=x",   "api/avatar/customizations/?type=1&gender=2",
      "api/avatar/bases/?color=F2C9A&body__gender=0", "api/avatar/bases/?color=F2C9A0",
      "api/avatar/bases/?color=GGGGGG&body__gender=0", "api/avatar/random/",
      "api/avatar/random/?gender=3",
  };
  // The token is valid, so a 400 here can come only from the query.
  for (const char* path : bad) EXPECT_EQ(Get(path, token).status, 400) << path;
  for (const char* path : {"api/avatar/customizations/?type=1", "api/avatar/bases/?color=F2C9A0&body__gender=0",
                           "api/avatar/random/?gender=0"})
    EXPECT_EQ(Get(path, "").status, 401) << path;
  // The same body is accepted with a token, which leaves the missing session as the reason for the
  // 401.
  EXPECT_EQ(Patch(PlayerPath(), "", {{"avatar", PatchOf(me["avatar"])}}).status, 401);
}

TEST_F(AvatarApiTest, RandomAvatarIsCompleteOfTheGenderAndNotStored) {
  // Read afresh and not taken from me, so the comparison in the loop is with what is stored just
  // before the draws.
  const Json before = Get("api/me/", token).body["avatar"];
  for (int gender : {0, 1}) {
    Answer a = Get("api/avatar/random/?gender=" + std::to_string(gender), token);
    ASSERT_EQ(a.status, 200);
    const Json& avatar = a.body["avatar"];
    EXPECT_EQ(avatar["gender"], gender);
    for (const char* slot : {"cloth", "eyes", "face", "gadget", "hair", "mouth"}) {
      ASSERT_TRUE(avatar[slot].is_object()) << slot;
      EXPECT_TRUE(avatar[slot]["gender"] == gender || avatar[slot]["gender"] == -1) << slot;
    }
    EXPECT_TRUE(avatar["base"].is_object());
    // Reading the player again after a draw shows that the draw itself saved nothing.
    EXPECT_EQ(Get("api/me/", token).body["avatar"], before);
  }
  // Saves wait for a second loop, because a save in the first would change the stored avatar that
  // it compares with before.
  for (int gender : {0, 1}) {
    const Json avatar = Get("api/avatar/random/?gender=" + std::to_string(gender), token).body["avatar"];
    // A random avatar is a save the player can make.
    EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", PatchOf(avatar)}}).status, 200);
  }
  // Puts the avatar from SetUp back for the tests that share this server.
  EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", PatchOf(me["avatar"])}}).status, 200);
}

TEST_F(AvatarApiTest, SaveAnswersTheWholePlayerWithAThumbnailThatFollowsTheContent) {
  Json patch = PatchOf(me["avatar"]);
  // Saving the avatar as it stands gives the thumbnail address to compare with later, and the keys
  // checked next show that the answer holds the player and not just the avatar.
  Answer same = Patch(PlayerPath(), token, {{"avatar", patch}});
  ASSERT_EQ(same.status, 200);
  for (const char* key : {"coins", "pseudo", "team", "user", "green_tokens", "role"}) EXPECT_EQ(same.body[key], me[key]);
  const std::string first = same.body["avatar"]["thumbnail"];
  // Lower case on purpose: the answer must give the colour back in upper case.
  patch["hair_color"] = "a52a2a";
  Answer changed = Patch(PlayerPath(), token, {{"avatar", patch}});
  ASSERT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body["avatar"]["hair_color"], "A52A2A");
  EXPECT_NE(changed.body["avatar"]["thumbnail"], first);
  // The save's answer and a later read must agree on the whole avatar, thumbnail address included.
  EXPECT_EQ(Get("api/me/", token).body["avatar"], changed.body["avatar"]);
  // Back to the seed's colours: the first address again.
  patch["hair_color"] = me["avatar"]["hair_color"];
  // The address depends on the avatar's content alone. If a counter or a time went into it, this
  // third save could not bring the first address back.
  EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", patch}}).body["avatar"]["thumbnail"], first);
}

TEST_F(AvatarApiTest, MalformedSavesAre400ForeignOnesAre403AndNothingChanges) {
  const Json good = PatchOf(me["avatar"]);
  const int gender = good["gender"];
  // 1 - gender turns 0 into 1 and 1 into 0, so both lists hold pieces that the player's avatar
  // must refuse.
  Answer otherBase = Get("api/avatar/bases/?color=F2C9A0&body__gender=" + std::to_string(1 - gender), token);
  Answer otherEyes = Get("api/avatar/customizations/?type=1&gender=" + std::to_string(1 - gender), token);
  // Two of the cases below read entry 0 of these lists, so both have to hold something.
  ASSERT_FALSE(otherBase.body.empty());
  ASSERT_FALSE(otherEyes.body["results"].empty());
  struct Case {
    const char* name;
    // Changes a copy of the good patch in place. The lambdas that use good or the other gender's
    // lists capture them by reference and run while those are alive.
    std::function<void(Json&)> spoil;
    int status;
  } cases[] = {
      {"a key missing", [](Json& p) { p.erase("base_id"); }, 400},
      {"an id of the wrong kind", [](Json& p) { p["face_id"] = "3"; }, 400},
      {"a colour of the wrong kind", [](Json& p) { p["eyes_color"] = 3; }, 400},
      {"a colour of five digits", [](Json& p) { p["eyes_color"] = "3A7BD"; }, 400},
      {"a colour with a hash", [](Json& p) { p["eyes_color"] = "#3A7BD"; }, 400},
      {"an unknown id", [](Json& p) { p["face_id"] = 999999; }, 400},
      {"an element in the wrong slot", [&](Json& p) { p["face_id"] = good["eyes_id"]; }, 400},
      {"an element of the other gender", [&](Json& p) { p["eyes_id"] = otherEyes.body["results"][0]["id"]; }, 400},
      {"a base of the other gender", [&](Json& p) { p["base_id"] = otherBase.body[0]["id"]; }, 400},
      {"a gender outside 0-1", [](Json& p) { p["gender"] = 2; }, 400},
      {"a base id 0", [](Json& p) { p["base_id"] = 0; }, 400},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one fault per request, so the status cannot come from an
    // earlier case.
    Json patch = good;
    c.spoil(patch);
    EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", patch}}).status, c.status) << c.name;
  }
  EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", 5}}).status, 400);
  // Another player's avatar, whatever the caller's role.
  const std::string other = "api/players/" + std::to_string(IdOf("AGENT02")) + "/";
  EXPECT_EQ(Patch(other, token, {{"avatar", good}}).status, 403);
  // Even DIRECTION, logged in with an account of its own, may not save another player's avatar.
  EXPECT_EQ(Patch(other, Login("DIRECTION"), {{"avatar", good}}).status, 403);
  // An element the player does not own: the second locked cloth.
  Answer all = Get("api/avatar/customizations/?type=0&gender=" + std::to_string(gender), token);
  // Ends as the id of the last entry with can_buy set, or stays 0 when there is none; the seed
  // gives AGENT01 one such cloth.
  int64_t owned = 0;
  for (const Json& e : all.body["results"])
    if (e["can_buy"].get<bool>()) owned = e["id"];
  ASSERT_GT(owned, 0);
  Json buyable = good;
  buyable["cloth_id"] = owned;
  // A locked cloth that the player owns can be worn, so the 403 further down is about ownership
  // and not about the lock.
  EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", buyable}}).status, 200);
  {
    // Adds a cloth of the player's own gender that is not free and that nobody owns. Slot and
    // gender are right, which leaves ownership as the ground for refusal. OR IGNORE lets the
    // statement pass if id 9000 is already there.
    auto s = Srv().Db().Prepare("INSERT OR IGNORE INTO avatar_elements(id, type, gender, free) VALUES (9000, 0, ?1, 0)");
    s.Bind(1, gender).Run();
  }
  Json foreign = good;
  foreign["cloth_id"] = 9000;
  EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", foreign}}).status, 403);
  EXPECT_EQ(Patch(PlayerPath(), token, {{"avatar", good}}).status, 200);
  // The two arguments may be evaluated in either order; good was stored by the line above, so both
  // orders compare the same avatar.
  EXPECT_EQ(Get("api/me/", token).body["avatar"], Patch(PlayerPath(), token, {{"avatar", good}}).body["avatar"]);
}

}  // namespace palmares::server::testing

namespace palmares::server::testing {

TEST_F(AvatarApiTest, TheFixtureHoldsANullAvatarAndOneWithoutCloth) {
  auto last = Srv().Db().Prepare("SELECT MAX(id) FROM players");
  ASSERT_TRUE(last.Step());
  // The fixture's two special players hold the highest ids: the last has no avatar and the one
  // before it lacks its cloth. Players added after them would break this lookup.
  const int64_t id = last.Int(0);
  Answer none = Get("api/players/" + std::to_string(id) + "/", token);
  ASSERT_EQ(none.status, 200);
  for (const char* slot : {"base", "cloth", "eyes", "face", "gadget", "hair", "mouth"})
    EXPECT_TRUE(none.body["avatar"][slot].is_null()) << slot;
  Answer clothless = Get("api/players/" + std::to_string(id - 1) + "/", token);
  EXPECT_TRUE(clothless.body["avatar"]["cloth"].is_null());
  EXPECT_TRUE(clothless.body["avatar"]["eyes"].is_object());
  EXPECT_TRUE(clothless.body["avatar"]["base"].is_object());
}

}  // namespace palmares::server::testing

namespace palmares::server::testing {

// A demo database written before avatars and themes existed (`make run` keeps out/demo.sqlite
// between runs) gets the demo catalogue, every player a complete avatar, and the demo themes,
// when the server opens it again with --seed.
TEST(AvatarSeedUpgrade, AnOlderDemoDatabaseGetsAvatarsAndThemesOnTheNextSeed) {
  // The process id in the name keeps test runs on one machine from sharing the file.
  const auto path = std::filesystem::temp_directory_path() / ("palmares-upgrade-" + std::to_string(getpid()) + ".sqlite");
  // A file left by an earlier process with the same id would be opened instead of a new database.
  std::filesystem::remove(path);
  // The table name is joined into the SQL because a bound parameter cannot stand for an
  // identifier.
  auto count = [](Database& db, const char* table) {
    auto s = db.Prepare(std::string("SELECT COUNT(*) FROM ") + table);
    s.Step();
    return s.Int(0);
  };
  Options options;
  options.dbPath = path.string();
  options.seed = true;
  options.passwordIterations = 1000;
  {
    // The inner scope closes this server before the second one opens the same file.
    Server first(options);
    std::string error;
    ASSERT_TRUE(first.Open(error)) << error;
    ASSERT_GT(count(first.Db(), "player_avatars"), 0);
    // Emptying these tables imitates the older database: the players stay, while their avatars,
    // the catalogue and the themes are gone.
    first.Db().ExecScript(
        "DELETE FROM player_avatars; DELETE FROM player_elements; DELETE FROM avatar_bases; "
        "DELETE FROM avatar_elements; DELETE FROM player_themes; DELETE FROM themes;");
  }
  Server again(options);
  std::string error;
  ASSERT_TRUE(again.Open(error)) << error;
  const int64_t players = count(again.Db(), "players");
  EXPECT_GT(count(again.Db(), "avatar_elements"), 0);
  // Equality with the number of players matters here, as a count above zero would pass with just
  // one avatar filled in.
  EXPECT_EQ(count(again.Db(), "player_avatars"), players);
  EXPECT_GT(count(again.Db(), "themes"), 0);
  std::filesystem::remove(path);
}

#ifdef PALMARES_DEMO_MEDIA_DIR
// A server whose media folder is a copy of the demo avatar pictures, seeded with thumbnails.
class AvatarThumbnailTest : public ServerTest {
 public:
  // Replaces the suite setup of ServerTest, because the media folder must be in place before
  // seeding draws from it. The order is copy, open, seed, start, so requests are served only once
  // the seeded thumbnails exist.
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    media_ = fs::temp_directory_path() / ("palmares-thumbs-test-" + std::to_string(::getpid()));
    fs::remove_all(media_);
    fs::create_directories(media_);
    fs::copy(fs::path(PALMARES_DEMO_MEDIA_DIR) / "avatars", media_ / "avatars", fs::copy_options::recursive);
    // Thumbnails copied along with the demo pictures are dropped, so those the tests fetch were
    // drawn during this run.
    fs::remove_all(media_ / "avatars" / "thumbnails");
    Options options;
    options.port = 0;
    options.passwordIterations = 1000;
    options.mediaDir = media_.string();
    server_ = std::make_unique<Server>(options);
    std::string error;
    ASSERT_TRUE(server_->Open(error)) << error;
    SeedOptions seed = FixtureSeedOptions();
    seed.mediaDir = media_.string();
    SeedOrganisation(server_->Db(), seed);
    ASSERT_TRUE(server_->Start(error)) << error;
  }
  // The server goes first, so it is no longer serving or writing files when the folder is removed.
  static void TearDownTestSuite() {
    server_.reset();
    std::filesystem::remove_all(media_);
  }

 protected:
  // Width and height stay 0 unless decoding succeeded, so a check for 256 also catches a damaged
  // picture. The rgba bytes hold four per pixel, row after row.
  struct Picture {
    int status = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  static Picture Decode(const std::string& bytes) {
    Picture p;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return p;
    // Must be set between the two libpng calls: PNG_IMAGE_SIZE depends on it. At four bytes a
    // pixel, a picture of 256 by 256 needs 262,144 bytes.
    png.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(png));
    // A stride of 0 means rows without padding. On failure rgba already has its size but width is
    // still 0, so width is the field to test.
    if (!png_image_finish_read(&png, nullptr, p.rgba.data(), 0, nullptr)) return p;
    p.width = static_cast<int>(png.width);
    p.height = static_cast<int>(png.height);
    return p;
  }
  // The media file at a thumbnail address (relative to the media folder), over HTTP.
  static Picture Fetch(const std::string& address) {
    httplib::Client client("127.0.0.1", Srv().Port());
    auto res = client.Get(("/media/" + address).c_str());
    Picture p = res && res->status == 200 ? Decode(res->body) : Picture{};
    // Set after Decode, which returns a new Picture. 0 means that no response came at all.
    p.status = res ? res->status : 0;
    return p;
  }
  static Picture LayerFile(const Json& element) {
    // The image address loses its first seven characters, the length of "/media/", which leaves a
    // path inside the media folder.
    std::ifstream file(media_.string() + "/" + element["image"].get<std::string>().substr(7), std::ios::binary);
    return Decode(std::string(std::istreambuf_iterator<char>(file), {}));
  }
  Json Save(const std::string& token, const Json& patch) {
    Answer a = Patch("api/players/" + std::to_string(IdOf("AGENT01")) + "/", token, {{"avatar", patch}});
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void; the caller
    // still gets the avatar back.
    EXPECT_EQ(a.status, 200);
    return a.body["avatar"];
  }
  static Json PatchOf(const Json& avatar) {
    Json patch = {{"gender", avatar["gender"]},       {"eyes_color", avatar["eyes_color"]},
                  {"mouth_color", avatar["mouth_color"]}, {"hair_color", avatar["hair_color"]},
                  {"base_id", avatar["base"]["id"]}};
    // The key of each id is the slot name plus "_id": face becomes face_id.
    for (const char* slot : {"face", "eyes", "mouth", "hair", "gadget", "cloth"})
      patch[std::string(slot) + "_id"] = avatar[slot]["id"];
    return patch;
  }
  static inline std::filesystem::path media_;
};

TEST_F(AvatarThumbnailTest, SeededAndSavedThumbnailsAreDrawnFromTheAvatarsLayers) {
  const std::string token = Login("AGENT01");
  const Json me = Get("api/me/", token).body["avatar"];
  const std::string seeded = me["thumbnail"];
  ASSERT_TRUE(seeded.starts_with("avatars/thumbnails/")) << seeded;
  EXPECT_EQ(Fetch(seeded).width, 256);

  Json patch = PatchOf(me);
  struct Case {
    const char* hair;
  } cases[] = {{"A52A2A"}, {"2E8B57"}};
  // Starts with the seeded address, so the first save has to differ from it as well as the second
  // from the first.
  std::set<std::string> addresses = {seeded};
  std::vector<std::string> saved;
  for (const Case& c : cases) {
    patch["hair_color"] = c.hair;
    const std::string address = Save(token, patch)["thumbnail"];
    EXPECT_TRUE(addresses.insert(address).second) << c.hair << ": a new colour, a new address";
    saved.push_back(address);
    const Picture thumb = Fetch(address);
    ASSERT_EQ(thumb.status, 200) << address;
    ASSERT_EQ(thumb.width, 256);
    ASSERT_EQ(thumb.height, 256);
    // Where the hair is opaque and no gadget covers it, the thumbnail shows the hair's light
    // grey multiplied by the chosen colour.
    const Picture hair = LayerFile(me["hair"]), gadget = LayerFile(me["gadget"]);
    // The saves change nothing but the hair colour, so the hair and gadget layers of me still
    // apply. The loop reads layers and thumbnail at one offset, which needs pictures of one size.
    ASSERT_EQ(hair.width, 256);
    // A52A2A splits into red 165, green 42 and blue 42 by shifting and masking.
    const unsigned tint = std::stoul(c.hair, nullptr, 16);
    const int rgb[3] = {static_cast<int>(tint >> 16) & 0xFF, static_cast<int>(tint >> 8) & 0xFF,
                        static_cast<int>(tint) & 0xFF};
    int checked = 0;
    for (size_t i = 0; i < hair.rgba.size(); i += 4) {
      // Skips a pixel unless the hair is fully opaque and the gadget fully clear there; elsewhere
      // other layers would mix into the colour.
      if (hair.rgba[i + 3] != 255 || gadget.rgba[i + 3] != 0) continue;
      // A hair grey of 200 under a red of 165 gives 200 * 165 / 255 = 129; the margin of 2 leaves
      // room for rounding in the drawing.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(thumb.rgba[i + k], hair.rgba[i + k] * rgb[k] / 255, 2) << i / 4;
      if (++checked == 200) break;
    }
    // Without a single comparable pixel the loop would prove nothing.
    EXPECT_GT(checked, 0);
  }
  // The same avatar again: the same address.
  patch["hair_color"] = cases[0].hair;
  EXPECT_EQ(Save(token, patch)["thumbnail"], saved.front());
  patch["hair_color"] = me["hair_color"];
  // The seed and a save reach the same address for the same avatar, so both derive it in the same
  // way.
  EXPECT_EQ(Save(token, patch)["thumbnail"], seeded);
}

TEST_F(AvatarThumbnailTest, AMissingLayerKeepsThePreviousThumbnail) {
  const std::string token = Login("AGENT01");
  const Json me = Get("api/me/", token).body["avatar"];
  const std::string before = me["thumbnail"];
  // Another face, whose picture is gone.
  const std::string gender = std::to_string(me["gender"].get<int>());
  const Json faces = Get("api/avatar/customizations/?type=2&gender=" + gender, token).body;
  // Ends as the last face that differs from the current one, or stays null if there is none, which
  // the assertion below catches.
  Json other;
  for (const Json& face : faces["results"])
    if (face["id"] != me["face"]["id"]) other = face;
  ASSERT_TRUE(other.is_object());
  // The file stays gone for the rest of the suite; it is not the face that AGENT01 was seeded
  // with.
  std::filesystem::remove(media_.string() + "/" + other["image"].get<std::string>().substr(7));
  Json patch = PatchOf(me);
  patch["face_id"] = other["id"];
  const Json saved = Save(token, patch);
  // The save itself goes through: the new face is stored, and the thumbnail alone remains the old
  // one.
  EXPECT_EQ(saved["face"]["id"], other["id"]);
  EXPECT_EQ(saved["thumbnail"], before);
  EXPECT_EQ(Fetch(before).status, 200);
}
#endif

}  // namespace palmares::server::testing
