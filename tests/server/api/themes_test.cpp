// The themes endpoint over real HTTP: the caller's themes in acquisition order, with absolute
// addresses from the configured public address, and (with the drawn demo media) files that
// all answer.
#include <httplib.h>

#include "server/src/themes.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {
namespace {

class ThemesTest : public ServerTest {};

// The record members that hold an address. With id, name, color and unlocked they make up the ten
// members ListsTheCallersThemesAsRecords counts.
const char* const kAddressKeys[] = {"background", "background_dxt", "spritesheet", "spritesheet_dxt", "datafile",
                                    "icon"};

// A record without an id still adds an entry, so positions in the result match positions in the
// list.
std::vector<std::string> Ids(const Json& list) {
  std::vector<std::string> ids;
  for (const Json& t : list) ids.push_back(t.value("id", std::string()));
  return ids;
}

TEST_F(ThemesTest, ListsTheCallersThemesAsRecords) {
  const std::string token = Login("AGENT01");
  Answer a = Get("api/themes/", token);
  ASSERT_EQ(a.status, 200);
  ASSERT_TRUE(a.body.is_array());
  EXPECT_EQ(Ids(a.body), (std::vector<std::string>{"1", "2", "3"}));
  const std::string media = Srv().PublicOrigin() + "/media/";
  // Record i is compared with kDemoThemes[i], so that table must begin with the seeded themes in
  // the order of ids 1, 2, 3.
  for (size_t i = 0; i < a.body.size(); ++i) {
    const Json& theme = a.body[i];
    const DemoTheme& demo = kDemoThemes[i];
    SCOPED_TRACE(demo.name);
    EXPECT_EQ(theme.size(), 10u) << theme.dump();
    EXPECT_EQ(theme["name"], demo.name);
    EXPECT_EQ(theme["color"], demo.color);
    EXPECT_EQ(theme["unlocked"], true);
    const std::string dir = media + "themes/" + demo.folder + "/";
    // rfind with start 0 can match only at the very beginning, so a result of 0 means "starts with
    // dir" and npos means it does not.
    for (const char* key : kAddressKeys) EXPECT_EQ(theme[key].get<std::string>().rfind(dir, 0), 0u) << key;
    // A DDS theme names sheet.dds in both sheet members, while a PNG theme names two different
    // files. The checks after the loop rely on this difference.
    EXPECT_EQ(theme["spritesheet"], dir + (demo.dds ? "sheet.dds" : "sheet.png"));
    EXPECT_EQ(theme["spritesheet_dxt"], dir + "sheet.dds");
    EXPECT_EQ(theme["background_dxt"], dir + "background.dds");
    EXPECT_EQ(theme["background"], dir + demo.background);
    EXPECT_EQ(theme["datafile"], dir + "atlas.json");
  }
  // One PNG theme, one DDS theme and one JPEG background at least.
  EXPECT_NE(a.body[0]["spritesheet"], a.body[0]["spritesheet_dxt"]);
  EXPECT_EQ(a.body[1]["spritesheet"], a.body[1]["spritesheet_dxt"]);
  EXPECT_EQ(a.body[2]["background"], media + "themes/sun/background.jpg");
}

TEST_F(ThemesTest, RefusesWithoutSessionOrWithUnknownKeys) {
  const std::string token = Login("AGENT01");
  EXPECT_EQ(Get("api/themes/", "").status, 401);
  EXPECT_EQ(Get("api/themes/", "not-a-token").status, 401);
  // The token is valid here, so the 400 comes from the unknown query key and not from the session
  // check.
  EXPECT_EQ(Get("api/themes/?page=2", token).status, 400);
  httplib::Client client("127.0.0.1", Srv().Port());
  // Sent with a valid token too, so that the refusal concerns the method.
  auto post = client.Post("/api/themes/", httplib::Headers{{"Authorization", "Token " + token}}, "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

TEST_F(ThemesTest, AddressesIgnoreTheHostHeader) {
  const std::string token = Login("AGENT01");
  httplib::Client client("127.0.0.1", Srv().Port());
  // An explicit Host header replaces the one httplib would fill in. The final comparison with an
  // ordinary request shows that the whole body is the same, not just free of the foreign name.
  auto res = client.Get("/api/themes/", {{"Authorization", "Token " + token}, {"Host", "evil.example:1"}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  EXPECT_EQ(res->body.find("evil.example"), std::string::npos);
  EXPECT_EQ(Json::parse(res->body), Get("api/themes/", token).body);
}

TEST_F(ThemesTest, NewThemesComeLastAndTheOrderHolds) {
  const std::string token = Login("EQUIPE01");
  const int64_t me = IdOf("EQUIPE01");
  const Json before = Get("api/themes/", token).body;
  ASSERT_EQ(before.size(), 3u);
  // GrantTheme reports whether the player gained something: true for theme 4 the first time, false
  // for the repeat and false for theme 1, which the seed already gave.
  EXPECT_TRUE(GrantTheme(Srv().Db(), me, 4));
  EXPECT_FALSE(GrantTheme(Srv().Db(), me, 4));
  EXPECT_FALSE(GrantTheme(Srv().Db(), me, 1));
  const Json after = Get("api/themes/", token).body;
  EXPECT_EQ(Ids(after), (std::vector<std::string>{"1", "2", "3", "4"}));
  // Whole records are compared, so a grant may neither move nor alter the earlier ones.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  // Another player's list is untouched.
  EXPECT_EQ(Ids(Get("api/themes/", Login("AGENT01")).body), (std::vector<std::string>{"1", "2", "3"}));
}

// A plain TEST with its own server, because the public address has to be in the options before the
// start. The path in publicUrl must not reach the addresses: they keep scheme, host and port,
// followed by /media/.
TEST(ThemesPublicUrl, AddressesUseTheConfiguredOrigin) {
  Options options;
  options.publicUrl = "https://palmares.example:9443/any/path/";
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  // The connection still goes to the loopback port; the public address only shapes the text of the
  // answers.
  httplib::Client client("127.0.0.1", server->Port());
  auto login = client.Post("/api/authenticate/", "username=AGENT01&password=palmares",
                           "application/x-www-form-urlencoded");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200);
  const std::string token = Json::parse(login->body)["token"];
  auto res = client.Get("/api/themes/", {{"Authorization", "Token " + token}});
  ASSERT_TRUE(res);
  const Json list = Json::parse(res->body);
  // An empty list would pass the loops below without checking anything.
  ASSERT_FALSE(list.empty());
  for (const Json& theme : list)
    for (const char* key : kAddressKeys)
      EXPECT_EQ(theme[key].get<std::string>().rfind("https://palmares.example:9443/media/themes/", 0), 0u) << key;
}

#ifdef PALMARES_DEMO_MEDIA_DIR
// Every file every demo theme names is drawn and served, with the type its kind needs.
TEST(ThemesDemoMedia, EveryAddressAnswers) {
  Options options;
  options.mediaDir = PALMARES_DEMO_MEDIA_DIR;
  auto server = StartFixtureServer(options);
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->Port());
  auto login = client.Post("/api/authenticate/", "username=AGENT01&password=palmares",
                           "application/x-www-form-urlencoded");
  ASSERT_TRUE(login);
  const std::string token = Json::parse(login->body)["token"];
  auto id = server->Db().Prepare("SELECT id FROM players WHERE username = 'AGENT01'");
  ASSERT_TRUE(id.Step());
  // The seed gives three themes, so the fourth is granted to have its files checked as well. The
  // size check on the list confirms that the grant took effect.
  GrantTheme(server->Db(), id.Int(0), 4);
  auto res = client.Get("/api/themes/", {{"Authorization", "Token " + token}});
  ASSERT_TRUE(res);
  const Json list = Json::parse(res->body);
  ASSERT_EQ(list.size(), 4u);
  const std::string origin = server->PublicOrigin();
  for (const Json& theme : list) {
    for (const char* key : kAddressKeys) {
      const std::string url = theme[key];
      SCOPED_TRACE(url);
      // This must stop the test on a mismatch, because the request path is cut out by the length
      // of the origin.
      ASSERT_EQ(url.rfind(origin, 0), 0u);
      auto file = client.Get(url.substr(origin.size()).c_str());  // no session header
      ASSERT_TRUE(file);
      EXPECT_EQ(file->status, 200);
      // The length test comes first because size() - 4 would wrap around on a shorter string.
      const bool dds = url.size() > 4 && url.compare(url.size() - 4, 4, ".dds") == 0;
      const bool jpeg = url.size() > 4 && url.compare(url.size() - 4, 4, ".jpg") == 0;
      // The atlas is recognised by its key and the pictures by their ending, since the spritesheet
      // member can name either a PNG or a DDS file.
      const bool json = std::string(key) == "datafile";
      EXPECT_EQ(file->get_header_value("Content-Type"),
                json ? "application/json" : dds ? "image/vnd-ms.dds" : jpeg ? "image/jpeg" : "image/png");
      if (dds) {
        EXPECT_EQ(file->body.compare(0, 4, "DDS "), 0);
      }
      if (json) {
        // One entry for each row of the frames table in WriteTheme of tools/media/main.cpp.
        EXPECT_EQ(Json::parse(file->body)["frames"].size(), 15u);
      }
    }
  }
}
#endif

}  // namespace
}  // namespace palmares::server::testing
