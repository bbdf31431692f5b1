// The games page of the real client against the real reference server (in process, seeded),
// driven as a person would; odds replaced per test so that each outcome is certain.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "client/data/data_handler.h"
#include "client/games/ui_game_fortune.h"
#include "client/games/ui_games_manager.h"
#include "client/games/ui_play_popup.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/json/json.h"
#include "engine/media/image.h"
#include "engine/net/http_client.h"
#include "engine/scene/loop.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "server/src/database.h"
#include "server/src/games.h"
#include "server/src/server.h"
#include "tests/client/shell/app_harness.h"
#include "tests/support/seeded_server.h"

namespace {

// Drives the fortune wheel page and compares popups, counters and session data with what the
// in-process server holds. One server and its picture folder serve the whole suite while each test
// starts a new app, so odds and balances written by one test outlive it, and a test sets those its
// result depends on. CertainOutcome and SetPurple write to the server's database behind the
// client; LogInToGames then brings the app to the page, and Settled marks the point where its
// refreshes are done. The test that loses its server starts a separate one, leaving the shared one
// running.
constexpr double kNetLimit = 15;

struct Balances {
  int32_t red_tokens = 0, purple_tokens = 0, gold_tokens = 0, coins = 0;
  template <class V> void Visit(V& v) {
    v("red_tokens", "red_tokens", red_tokens);
    v("purple_tokens", "purple_tokens", purple_tokens);
    v("gold_tokens", "gold_tokens", gold_tokens);
    v("coins", "coins", coins);
  }
};
struct TokenAnswer {
  std::string token;
  template <class V> void Visit(V& v) { v("token", "token", token); }
};

class GamesE2eTest : public ::testing::Test {
 protected:
  // The prize pictures the odds below name, served from a folder of the test's own.
  static void SetUpTestSuite() {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    media_ = std::filesystem::temp_directory_path() / ("palmares-games-media-" + std::to_string(::getpid()));
    std::filesystem::create_directories(media_ / "games" / "prizes");
    // These names must match the icon paths in CertainOutcome, and the first test expects two of
    // them as sprite names.
    const char* names[] = {"token_gold.png", "coins_bag.png", "lot.png"};
    // Each picture gets its own flat colour within the byte range: red and green are 0 and 200,
    // then 80 and 140, then 160 and 80.
    for (int i = 0; i < 3; ++i) {
      engine::media::Image image(16, 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.Set(x, y, {uint8_t(80 * i), uint8_t(200 - 60 * i), 120, 255});
      std::vector<uint8_t> bytes;
      engine::media::EncodePng(image, bytes);
      // The temporary stream closes at the end of the statement, so each file is complete before
      // the server starts.
      std::ofstream(media_ / "games" / "prizes" / names[i], std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // release() hands ownership to the static raw pointer, which TearDownTestSuite deletes. The
    // server goes before the folder it serves from.
    server_ = testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), media_.string()).release();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    std::filesystem::remove_all(media_);
  }
  void SetUp() override {
    app_.emplace(server_->BaseUrl());
    app().Start();
    d().SetRealTime(true);
  }
  void TearDown() override {
    app_.reset();
    // Runs even when an ASSERT ended the test early, so a fault set on the shared server does not
    // reach the next test.
    server_->SetFault("api/games/play/", 0);
  }
  AppHarness& app() { return *app_; }
  engine::testing::Driver& d() { return app().Driver(); }
  std::string Text(const char* path) { return d().TextOf(path).value_or("<none>"); }
  bool Until(const std::function<bool()>& pred, double limit = kNetLimit) {
    bool ok = d().WaitUntil(pred, limit, true);
    d().Frames(1);
    return ok;
  }
  ui_GamesManager* Manager() { return engine::Scene::FindObjectOfType<ui_GamesManager>(); }
  // The manager is looked up again on each poll because it may not exist yet. Pending refreshes,
  // the visible spinner and the count of waiting spin instances are separate signs of work, and
  // all must be clear.
  bool Settled() {
    return Until([&] {
      auto* m = Manager();
      return m && m->PendingRefreshes() == 0 && !d().IsVisible("Spinner") &&
             LoadingSpinHandler::Instance()->InstanceWaitingAmount() == 0;
    });
  }
  void LogInToGames(const char* user = "agent01") {
    ASSERT_TRUE(Until([&] { return d().IsVisible("LoginScreen"); }));
    ASSERT_TRUE(d().Type("InputUsername", user));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton"));
    ASSERT_TRUE(Until([&] { return d().IsVisible("MainScreen"); }));
    d().Frames(2);
    ASSERT_TRUE(Until([&] { return !d().IsVisible("Spinner"); }));
    if (d().IsVisible("AvatarPanel")) {
      ASSERT_TRUE(d().Tap("AvatarPanelClose"));
    }
    ASSERT_TRUE(d().Tap("FooterToggle0"));
    auto* snap = engine::Scene::FindObjectOfType<engine::ui::PageSnap>();
    // The page index alone is not enough: the slide must also have stopped before the test goes on
    // to tap things on the page.
    ASSERT_TRUE(Until([&] { return snap->CurrentPage() == 0 && !snap->IsMoving(); }));
    ASSERT_TRUE(Settled());
  }
  // The prize of `type` for every colour and amount, all but certain (a million to one), with
  // a coins prize and a nothing prize beside it so the list has two pictures and an entry to
  // leave out.
  static void CertainOutcome(int64_t type, int64_t quantity, const std::string& name, int64_t item = 0,
                             int64_t compensation = 0) {
    // Type 5 is the outcome without a prize. Asking for it turns prize 1 into an ordinary type 8
    // prize and moves the heavy weight to prize 3, so the list keeps its three entries either way.
    // Equal minimum and maximum quantities leave the server no amount to draw.
    palmares::server::Json doc = {{"prizes", palmares::server::Json::array()}, {"odds", palmares::server::Json::array()}};
    const char* icons[] = {"games/prizes/token_gold.png", "games/prizes/coins_bag.png", "games/prizes/lot.png"};
    doc["prizes"].push_back({{"id", 1}, {"name", name}, {"type", type == 5 ? 8 : type}, {"icon", icons[0]}, {"quantity_min", quantity},
                             {"quantity_max", quantity}, {"is_stock_limited", false}, {"stock", 0},
                             {"item", item ? palmares::server::Json(item) : palmares::server::Json(nullptr)},
                             {"compensation", compensation}});
    doc["prizes"].push_back({{"id", 2}, {"name", "Pièces"}, {"type", 2}, {"icon", icons[1]}, {"quantity_min", 1},
                             {"quantity_max", 1}, {"is_stock_limited", false}, {"stock", 0}, {"item", nullptr},
                             {"compensation", 0}});
    doc["prizes"].push_back({{"id", 3}, {"name", "Perdu"}, {"type", 5}, {"icon", icons[2]}, {"quantity_min", 0},
                             {"quantity_max", 0}, {"is_stock_limited", false}, {"stock", 0}, {"item", nullptr},
                             {"compensation", 0}});
    const bool loss = type == 5;
    // For a win the weights are 1000000, 1 and 1, so another prize comes up about twice in a
    // million draws; for a loss they are 1, 1 and 1000000.
    const int64_t w1 = loss ? 1 : 1000000, w3 = loss ? 1000000 : 1;
    // Three token numbers times three prizes give nine rows, and the amount range 1 to 10000
    // covers the bets of 1 and 2 made here.
    for (int token = 2; token <= 4; ++token)
      for (auto [prize, weight] : {std::pair<int, int64_t>{1, w1}, std::pair<int, int64_t>{2, 1}, std::pair<int, int64_t>{3, w3}})
        doc["odds"].push_back({{"game", "fortune_wheel"}, {"token", token}, {"amount_min", 1},
                               {"amount_max", 10000}, {"prize", prize}, {"weight", weight}});
    std::string error;
    ASSERT_TRUE(palmares::server::ReplaceGames(server_->Db(), doc, error)) << error;
  }
  // Signs in anew on each call and reads the balances over HTTP, independent of the app's session.
  // The password is fixed, so it suits accounts that still have the seeded one.
  Balances ServerBalances(const char* user = "AGENT01") {
    engine::net::HttpClient client;
    auto auth = engine::net::HttpRequest::Create(server_->BaseUrl() + "api/authenticate/", engine::net::HttpMethod::Post);
    auth->AddField("username", user);
    auth->AddField("password", "palmares");
    client.SendAndWait(auth);
    auto token = auth->Response() ? engine::json::Read<TokenAnswer>(auth->Response()->body) : std::nullopt;
    auto me = engine::net::HttpRequest::Create(server_->BaseUrl() + "api/me/");
    me->AddHeader("Authorization", "Token " + (token ? token->token : std::string()));
    client.SendAndWait(me);
    auto b = me->Response() ? engine::json::Read<Balances>(me->Response()->body) : std::nullopt;
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failure
    // the caller goes on with zero balances.
    EXPECT_TRUE(b.has_value());
    return b.value_or(Balances{});
  }
  // The header counts up to a new value: its labels are read once they have come to rest.
  void ExpectHeaderEqualsServer() {
    Balances b = ServerBalances();
    // The wait's result is ignored on purpose: if the labels do not match within five seconds, the
    // checks below name the counter that differs.
    Until([&] {
      return Text("redTokenText") == std::to_string(b.red_tokens) &&
             Text("purpleTokenText") == std::to_string(b.purple_tokens) &&
             Text("goldTokenText") == std::to_string(b.gold_tokens);
    }, 5);
    EXPECT_EQ(Text("redTokenText"), std::to_string(b.red_tokens));
    EXPECT_EQ(Text("purpleTokenText"), std::to_string(b.purple_tokens));
    EXPECT_EQ(Text("goldTokenText"), std::to_string(b.gold_tokens));
  }
  // The client is not told of this change. Called before login it sets the starting balance;
  // called afterwards it leaves the client with an outdated one.
  void SetPurple(int purple) {
    auto st = server_->Db().Prepare("UPDATE players SET purple_tokens = ?1 WHERE username = 'AGENT01'");
    st.Bind(1, purple);
    st.Run();
  }
  // Takes the picture at index 1 of each wheel; three equal names make a winning line.
  std::vector<std::string> PayLine() {
    std::vector<std::string> names;
    for (auto& w : engine::Scene::FindObjectOfType<ui_GameFortune>()->Wheels) names.push_back(w->wheelImages[1]->sprite.Name());
    return names;
  }
  // A missing object, or one without a Selectable, counts as not interactable.
  bool Interactable(const char* path) {
    auto* o = d().Find(path);
    auto* s = o ? o->GetComponent<engine::ui::Selectable>() : nullptr;
    return s && s->IsInteractable();
  }

  static palmares::server::Server* server_;
  static std::filesystem::path media_;
  std::optional<AppHarness> app_;
};
palmares::server::Server* GamesE2eTest::server_ = nullptr;
std::filesystem::path GamesE2eTest::media_;

TEST_F(GamesE2eTest, PurpleTimesTwoWinsThreeGoldAndTheHeaderFollowsTheServer) {
  // Odds and tokens are written before the login so that the app's first load already finds them.
  CertainOutcome(8, 3, "Jetons dorés");
  SetPurple(5);
  LogInToGames();
  ExpectHeaderEqualsServer();
  auto* manager = Manager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->CurrentBet(), 4);  // gold first
  EXPECT_FALSE(d().IsVisible("PlayPopup"));
  ASSERT_TRUE(d().Tap("TogglePurple")) << d().LastError();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(d().Tap("ButtonPlus"));
  // Changing the amount starts another refresh, so the test waits for it to finish and for the
  // play button to be usable again.
  ASSERT_TRUE(Until([&] { return manager->PendingRefreshes() == 0 && Interactable("PlayButton"); }));
  EXPECT_EQ(Text("betAmountInput"), "2");
  EXPECT_EQ(manager->CurrentGameRewards().size(), 2u);  // the nothing prize left out
  std::set<std::string> shown;
  for (auto& w : engine::Scene::FindObjectOfType<ui_GameFortune>()->Wheels)
    for (auto& image : w->wheelImages) shown.insert(image->sprite.Name());
  EXPECT_EQ(shown, (std::set<std::string>{"token_gold.png", "coins_bag.png"}));
  const Balances before = ServerBalances();
  ASSERT_TRUE(d().Tap("PlayButton")) << d().LastError();
  // The client takes the bet off its own copy as soon as play is tapped, without waiting for the
  // outcome: 5 purple tokens minus a bet of 2 leaves 3.
  EXPECT_EQ(DataHandler::Instance()->LoadMe()->PurpleTokens, before.purple_tokens - 2);
  // While the wheel spins the colour, the amount and the other pages are locked, so the bet cannot
  // change under a running play.
  EXPECT_FALSE(Interactable("TogglePurple"));
  EXPECT_FALSE(Interactable("betAmountInput"));
  EXPECT_FALSE(Interactable("FooterToggle1"));
  ASSERT_TRUE(Until([&] { return d().IsVisible("RewardPopup"); }, 30));
  auto line = PayLine();
  EXPECT_EQ(line[0], line[1]);
  EXPECT_EQ(line[1], line[2]);
  EXPECT_EQ(Text("rewardText"), "Vous avez gagné 3 Jetons dorés !");
  EXPECT_FALSE(d().IsVisible("buttonAccept"));
  ASSERT_TRUE(d().Tap("buttonClaim"));
  ASSERT_TRUE(Until([&] { return !manager->OnPlay(); }));
  ASSERT_TRUE(Settled());
  ExpectHeaderEqualsServer();
  // The bet was paid in purple, so gold rises by the full prize of 3.
  EXPECT_EQ(ServerBalances().gold_tokens, before.gold_tokens + 3);
  // Swiping to page 1 shows that moving between pages works again once the prize is claimed.
  ASSERT_TRUE(d().Swipe("PageView", engine::testing::SwipeDirection::Left));
  auto* snap = engine::Scene::FindObjectOfType<engine::ui::PageSnap>();
  ASSERT_TRUE(Until([&] { return !snap->IsMoving(); }, 3));
  EXPECT_EQ(snap->CurrentPage(), 1);
}

TEST_F(GamesE2eTest, ALossLandsOnALineThatIsNotAWin) {
  // Here the name and quantity belong to the unlikely prize 1; the near-certain draw is the
  // nothing prize.
  CertainOutcome(5, 1, "Jetons dorés");
  SetPurple(5);
  LogInToGames();
  ASSERT_TRUE(d().Tap("PlayButton")) << d().LastError();
  ASSERT_TRUE(Until([&] { return d().IsVisible("LoosePopup"); }, 30));
  auto line = PayLine();
  EXPECT_FALSE(line[0] == line[1] && line[1] == line[2]);
  ASSERT_TRUE(d().Tap("ButtonCloseLoose"));
  ASSERT_TRUE(Until([&] { return !Manager()->OnPlay(); }));
  ExpectHeaderEqualsServer();
}

// Tokens spent behind the client's back (409), and a server failing on the outcome (500):
// the error only, nothing debited, the counters re-read, the screen unlocked.
TEST_F(GamesE2eTest, AFailedPlayShowsTheErrorAndRereadsTheCounters) {
  for (int fault : {409, 500}) {
    SCOPED_TRACE(fault);
    CertainOutcome(8, 3, "Jetons dorés");
    SetPurple(3);
    // The first pass uses the app from SetUp. The loop's end destroys it, so the second pass has
    // to build its own and log in afresh.
    if (!app_) {
      app_.emplace(server_->BaseUrl());
      app().Start();
      d().SetRealTime(true);
    }
    LogInToGames();
    ASSERT_TRUE(d().Tap("TogglePurple")) << d().LastError();
    ASSERT_TRUE(Settled());
    if (fault == 409) {
      // Done after the login, so the client still believes it has 3 tokens and sends a play that
      // the server turns down.
      SetPurple(0);
    } else {
      server_->SetFault("api/games/play/", 500);
    }
    // Read after the setup above, so the expected purple balance is 0 in the 409 pass and 3 in the
    // 500 pass.
    const Balances before = ServerBalances();
    ASSERT_TRUE(d().Tap("PlayButton")) << d().LastError();
    ASSERT_TRUE(Until([&] { return d().IsVisible("Popup"); }, 30));
    EXPECT_EQ(Text("TexteInfos"), "Impossible de récupérer la récompense");
    ASSERT_TRUE(d().Tap("ButtonOK"));
    ASSERT_TRUE(Until([&] { return !Manager()->OnPlay() && !Manager()->isPlaying; }, 30));
    EXPECT_FALSE(d().IsVisible("RewardPopup"));
    EXPECT_FALSE(d().IsVisible("LoosePopup"));
    EXPECT_EQ(ServerBalances().purple_tokens, before.purple_tokens);
    // In the 409 pass this tells a re-read from a refund: giving the bet back locally would show
    // 3, while the server holds 0.
    ExpectHeaderEqualsServer();
    EXPECT_TRUE(Interactable("FooterToggle1"));
    server_->SetFault("api/games/play/", 0);
    app_.reset();
  }
}

// Outcomes made certain one after another: what the popup shows and what the claim or the
// answer leaves on the server and in the session.
TEST_F(GamesE2eTest, EachCertainOutcomeEndsAsTheServerRecordedIt) {
  // conversion marks a prize already owned that is paid out in coins, and toAnswer one that offers
  // a refuse button, which the test then taps.
  struct Case {
    const char* name;
    int64_t type, quantity, item, compensation;
    std::string rewardText;
    bool conversion, toAnswer;
  };
  const Case cases[] = {
      {"owned theme", 9, 1, 3, 150, "Vous avez gagné 1 Lot !", true, false},
      {"prize to refuse", 4, 1, 0, 0, "Vous avez gagné 1 Lot !", false, true},
      {"booster", 11, 1, 0, 0, "Vous avez gagné 1 Lot !", false, false},
  };
  LogInToGames();
  auto* manager = Manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CertainOutcome(c.type, c.quantity, "Lot", c.item, c.compensation);
    // The app stays logged in across the cases, so it has to fetch the new odds before the next
    // play.
    manager->RefreshPlayable();
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Until([&] { return Interactable("PlayButton"); }));
    const Balances before = ServerBalances();
    const int boosters = DataHandler::Instance()->LoadMe()->NbBoosters;
    ASSERT_TRUE(d().Tap("PlayButton")) << d().LastError();
    ASSERT_TRUE(Until([&] { return d().IsVisible("RewardPopup") && !d().IsVisible("Spinner"); }, 30));
    EXPECT_EQ(Text("rewardText"), c.rewardText);
    EXPECT_EQ(d().IsVisible("convertPanel"), c.conversion);
    if (c.conversion) {
      auto* label = d().Find("convertText")->GetComponent<engine::ui::Text>();
      EXPECT_EQ(label->GetText(), "Déjà dans votre collection : converti en 150 <sprite=0>");
    }
    EXPECT_EQ(d().IsVisible("buttonRefuse"), c.toAnswer);
    // The log id is taken while the popup is open, since it is needed after the play has ended to
    // find the row on the server.
    const int64_t log = manager->currentRewardInformations->PrizeLog;
    ASSERT_TRUE(d().Tap(c.toAnswer ? "buttonRefuse" : "buttonClaim"));
    ASSERT_TRUE(Until([&] { return !manager->OnPlay(); }));
    ASSERT_TRUE(Settled());
    ExpectHeaderEqualsServer();
    const Balances after = ServerBalances();
    EXPECT_EQ(DataHandler::Instance()->LoadMe()->Coins, after.coins);
    if (c.conversion) {
      // The bet is in tokens, so the coins change only by the compensation of 150.
      EXPECT_EQ(after.coins, before.coins + 150);
    }
    if (c.type == 11) {
      EXPECT_EQ(DataHandler::Instance()->LoadMe()->NbBoosters, boosters + 1);
    }
    if (c.toAnswer) {
      auto st = server_->Db().Prepare("SELECT status FROM prize_logs WHERE id = ?1");
      st.Bind(1, log);
      ASSERT_TRUE(st.Step());
      EXPECT_EQ(st.Int(0), 3);  // the server's "refused"
      // A second answer to the same prize is refused by the server.
      bool answered = false;
      int status = 0;
      // Accepts a prize that was just refused. The callback writes to locals by reference, so the
      // wait below must see it finish before they go out of scope; -1 stands for no response.
      DataHandler::Instance()->RequestAcceptPrize(true, log, [&](HttpResponse* r) {
        status = r ? r->statusCode : -1;
        answered = true;
      });
      ASSERT_TRUE(Until([&] { return answered; }));
      EXPECT_EQ(status, 409);
    }
  }
}

// The server gone when the play leaves (it stops under the spinning wheel): the error, no
// win, the counters put back since they cannot be re-read, the screen unlocked.
TEST_F(GamesE2eTest, AServerGoneMidPlayPutsTheBetBack) {
  // A separate server can be stopped without taking the shared one from the other tests. The app
  // made by SetUp points at the shared one, so it is replaced.
  auto own = testsupport::StartSeededServer(palmares::server::FixtureSeedOptions(), media_.string());
  app_.reset();
  app_.emplace(own->BaseUrl());
  app().Start();
  d().SetRealTime(true);
  LogInToGames();
  auto* manager = Manager();
  const int gold = DataHandler::Instance()->LoadMe()->GoldTokens;
  // Gold is the default colour and the bet is 1, so at least one gold token is needed for the play
  // to start.
  ASSERT_GT(gold, 0);
  // Stopped after the page has loaded but before the tap, so the play request finds nobody to
  // answer it.
  own.reset();
  ASSERT_TRUE(d().Tap("PlayButton")) << d().LastError();
  EXPECT_EQ(DataHandler::Instance()->LoadMe()->GoldTokens, gold - 1);
  ASSERT_TRUE(Until([&] { return d().IsVisible("Popup"); }, 30));
  EXPECT_EQ(Text("TexteInfos"), "Impossible de récupérer la récompense");
  ASSERT_TRUE(d().Tap("ButtonOK"));
  ASSERT_TRUE(Until([&] { return !manager->OnPlay() && !manager->isPlaying; }, 30));
  EXPECT_FALSE(d().IsVisible("RewardPopup"));
  EXPECT_FALSE(d().IsVisible("LoosePopup"));
  auto line = PayLine();
  EXPECT_FALSE(line[0] == line[1] && line[1] == line[2]);
  // With no server to ask, the client must restore the count itself: gold - 1 after the tap, gold
  // again now. ServerBalances would not help here, as it asks the shared server.
  EXPECT_EQ(DataHandler::Instance()->LoadMe()->GoldTokens, gold);
  EXPECT_TRUE(Interactable("FooterToggle1"));
}

TEST_F(GamesE2eTest, ATeamLeaderSeesTheGamesAreNotForThem) {
  LogInToGames("equipe01");
  EXPECT_TRUE(d().IsVisible("PlayPopup"));
  auto* popup = engine::Scene::FindObjectOfType<ui_PlayPopup>();
  ASSERT_NE(popup, nullptr);
  // Compares the translation key rather than the displayed text, so the check does not depend on
  // the language.
  EXPECT_EQ(popup->Term(), "GAME/GAME_NOT_AVAILABLE");
  EXPECT_FALSE(Interactable("PlayButton"));
}

}  // namespace
