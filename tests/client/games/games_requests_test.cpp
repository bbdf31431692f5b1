// The games' requests on the wire (loopback), their failure lines, and GamesRequests'
// spinner count, popups and callbacks.
#include <optional>

#include "engine/core/log.h"
#include "tests/client/games/games_fixture.h"

namespace gamestest {
namespace {

// These tests call the requests without starting a page. StartPage is what normally sets the
// session token, so it is set here; without it the expected "Token session-key" header would have
// no key to carry.
class GamesWireTest : public GamesFixture {
 protected:
  void SetUp() override {
    // The base goes first because it prepares the session and the server that the handler uses.
    GamesFixture::SetUp();
    Handler().GameData().Token.token = std::string("session-key");
  }
};

// The exact strings pin the order of the fields, which is game, token, token_count, both in the
// query of the list request and in the form body of the play.
TEST_F(GamesWireTest, PrizeAndPlayRequestsSendTheBetFieldsInOrder) {
  ThreePrizes();
  {
    std::lock_guard lock(answers->mutex);
    answers->playBody = "{\"prize\":" + PrizeJson("Jetons or", 8, "") + ",\"quantity_won\":3,\"prize_log\":41}";
  }
  std::shared_ptr<std::vector<Prize>> prizes;
  std::shared_ptr<RewardInformations> reward;
  // Separate flags mark the callbacks as run, because a null result alone could also mean that
  // nothing has arrived yet.
  bool listed = false, played = false;
  Handler().RequestListPrizesByBet(2, "fortune_wheel", 3, [&](std::shared_ptr<std::vector<Prize>> p, HttpResponse*) {
    prizes = p;
    listed = true;
  });
  Handler().RequestRewardByBet(4, "fortune_wheel", 2, [&](std::shared_ptr<RewardInformations> r, HttpResponse*) {
    reward = r;
    played = true;
  });
  // Both callbacks write to locals by reference, so the test has to wait for both before it reads
  // the results.
  ASSERT_TRUE(RunUntil([&] { return listed && played; }));
  auto list = Requests("/api/games/prizes/");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].method, "GET");
  EXPECT_EQ(list[0].target, "/api/games/prizes/?game=fortune_wheel&token=2&token_count=3");
  EXPECT_EQ(list[0].authorization, "Token session-key");
  ASSERT_TRUE(prizes);
  ASSERT_EQ(prizes->size(), 4u);
  // The type 5 prize is still in the list at this level. Leaving it out is done later, when the
  // page picks its pictures.
  EXPECT_EQ((*prizes)[1].Type, 5);
  auto play = Requests("/api/games/play/");
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].method, "POST");
  EXPECT_EQ(play[0].body, "game=fortune_wheel&token=4&token_count=2");
  ASSERT_TRUE(reward && reward->Prize);
  EXPECT_EQ(reward->Prize->Type, 8);
  EXPECT_EQ(reward->QuantityWon, 3);
  EXPECT_EQ(reward->PrizeLog, 41);
}

// Both directions run against the same server, and each path must have been asked exactly once, so
// an answer sent to the wrong address fails one of the two passes.
TEST_F(GamesWireTest, AnswersGoToTheAcceptOrRejectAddressWithThePrizeLog) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    bool done = false;
    // Set only by a successful response, so a null or failed one ends in the timeout rather than
    // passing.
    Handler().RequestAcceptPrize(accept, 1234, [&](HttpResponse* r) { done = r && r->IsSuccess(); });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    auto seen = Requests(accept ? "/api/games/prizes/accept/" : "/api/games/prizes/reject/");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "prize_log=1234");
  }
}

// The store and booster addresses are not among the fixture's handlers, so this test brings its
// own server and points the session at it.
TEST_F(GamesWireTest, StoreBuyAndBoosterRequests) {
  datatest::TestServer store([](httplib::Server& s) {
    s.Get("/api/store/shop/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"count\":1,\"next\":null,\"previous\":null,\"results\":[{\"id\":12,\"name\":\"Casquette\",\"cost\":30,"
                      "\"gender\":null,\"type\":2,\"unlocked\":true}]}",
                      "application/json");
    });
    // Answers 402 without a body, so the purchase fails while the other two requests succeed.
    s.Post("/api/store/shop/12/buy/", [](const httplib::Request&, httplib::Response& res) { res.status = 402; });
    s.Post("/api/boosters/open/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[{\"owned_player\":{\"id\":3,\"pseudo\":\"Léa\"},\"count\":2}]", "application/json");
    });
  });
  UseServer(store.Base());
  Handler().GameData().Token.token = std::string("session-key");
  std::shared_ptr<std::vector<Product>> products;
  // Starts at -1 so that three outcomes can be told apart: callback not run, no response (0), and
  // a real status.
  int buyStatus = -1;
  std::shared_ptr<std::vector<BoosterCard>> cards;
  int ended = 0;
  // Created before the requests are sent, so that the lines they write are captured.
  engine::LogCapture log;
  Handler().RequestStoreProducts("shop", [&](std::shared_ptr<std::vector<Product>> p, HttpResponse*) {
    products = p;
    ++ended;
  });
  Handler().RequestBuyProduct("shop", 12, [&](HttpResponse* r) {
    buyStatus = r ? r->statusCode : 0;
    ++ended;
  });
  Handler().RequestOpenBooster([&](HttpResponse*, std::shared_ptr<std::vector<BoosterCard>> c) {
    cards = c;
    ++ended;
  });
  ASSERT_TRUE(RunUntil([&] { return ended == 3; }));
  // The three requests are sent together and their order of arrival is not fixed, so the list is
  // searched instead of indexed.
  auto seen = store.Requests();
  ASSERT_EQ(seen.size(), 3u);
  bool sawStore = false, sawBuy = false;
  for (auto& r : seen) {
    // The store's name appears twice, once in the path and once as the value of gender.
    if (r.target == "/api/store/shop/?gender=shop") sawStore = true;
    if (r.target == "/api/store/shop/12/buy/") {
      sawBuy = true;
      EXPECT_EQ(r.body, "");
    }
  }
  EXPECT_TRUE(sawStore);
  EXPECT_TRUE(sawBuy);
  ASSERT_TRUE(products);
  ASSERT_EQ(products->size(), 1u);
  EXPECT_EQ((*products)[0].Id, 12);
  // The JSON holds no store name, so this value can only have come from the argument of the
  // request.
  EXPECT_EQ((*products)[0].StoreName, "shop");
  // A null gender in the JSON has to end as an absent value, not as a number.
  EXPECT_FALSE((*products)[0].Gender.has_value());
  // The refused purchase still reaches its callback, with the status of the response.
  EXPECT_EQ(buyStatus, 402);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, store.Base() + "api/store/shop/12/buy/"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DEBUG] Error : 402"));
  ASSERT_TRUE(cards);
  ASSERT_EQ(cards->size(), 1u);
  EXPECT_EQ((*cards)[0].Count, 2);
  EXPECT_EQ((*cards)[0].player.Id, 3);
}

// The failure line of each request, as the server's answer gives it.
TEST_F(GamesWireTest, EachFailureWritesItsLine) {
  {
    std::lock_guard lock(answers->mutex);
    answers->prizesStatus = 500;
    answers->playStatus = 409;
    answers->answerStatus = 404;
  }
  engine::LogCapture log;
  int ended = 0;
  Handler().RequestListPrizesByBet(2, "fortune_wheel", 1, [&](auto, HttpResponse*) { ++ended; });
  Handler().RequestRewardByBet(2, "fortune_wheel", 1, [&](auto, HttpResponse*) { ++ended; });
  Handler().RequestAcceptPrize(false, 77, [&](HttpResponse*) { ++ended; });
  // Failed requests must call back too; if one did not, the count would never reach 3.
  ASSERT_TRUE(RunUntil([&] { return ended == 3; }));
  // The three lines are built differently: the list gives the status and its reason, the play
  // gives the server's body, and the prize answer gives status, body, address and the form that
  // was sent.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DEBUG] Error : 500 Internal Server Error"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DEBUG] Error : {\"detail\":\"Vous n'avez pas assez de jetons.\"}"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DEBUG] Error : 404 : {} url " + server->Base() +
                                                        "api/games/prizes/reject/ url prize_log=77"));
}

// Each GamesRequests operation: spinner up then down, the popup on failure, the callback
// always (with nothing on failure).
TEST_F(GamesWireTest, GamesRequestsHoldTheSpinnerShowTheirPopupAndAlwaysCallBack) {
  auto* requests = loop->CreateObject("Requests")->AddComponent<GamesRequests>();
  struct Case {
    const char* name;
    int status;
    bool noAnswer;
  };
  // The last case keeps status 200 because no server is reached. Its failure comes from the closed
  // port alone.
  const Case cases[] = {{"success", 200, false}, {"server error", 500, false}, {"no answer", 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The port collects popups over the whole test, so they are cleared to count only this case's.
    port->popups.clear();
    ThreePrizes();
    {
      std::lock_guard lock(answers->mutex);
      answers->prizesStatus = c.status;
      answers->playStatus = c.status;
      answers->answerStatus = c.status;
      answers->playBody = "{\"prize\":" + PrizeJson("Rien", 5, "") + "}";
    }
    // Only the address changes here; the fixture's own server keeps running and is used again once
    // the case is over.
    if (c.noAnswer) UseServer("http://127.0.0.1:" + std::to_string(datatest::ClosedPort()) + "/");
    int calls = 0;
    bool listNull = false, rewardNull = false;
    requests->RequestPrizesByBet(3, "fortune_wheel", 1, [&](std::shared_ptr<std::vector<Prize>> p) {
      ++calls;
      listNull = !p;
    });
    requests->RequestRewardByBet(3, "fortune_wheel", 1, [&](std::shared_ptr<RewardInformations> r) {
      ++calls;
      rewardNull = !r;
    });
    requests->RequestAcceptPrize(true, 9, [&] { ++calls; });
    // Checked before any frame has run, so the count must go up inside the request calls
    // themselves, once for each.
    EXPECT_EQ(port->waiting, 3);
    ASSERT_TRUE(RunUntil([&] { return calls == 3; }));
    EXPECT_EQ(port->waiting, 0);
    const bool failed = c.status != 200 || c.noAnswer;
    EXPECT_EQ(listNull, failed);
    EXPECT_EQ(rewardNull, failed);
    std::vector<std::string> expected;
    if (failed)
      expected = {"Error|Impossible de charger la liste des récompenses", "Error|Impossible de récupérer la récompense",
                  "Error|Impossible d'accepter ou de refuser la récompense"};
    // The answers may land in any order, so both lists are sorted before they are compared. With
    // no failure, both are empty.
    std::sort(port->popups.begin(), port->popups.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(port->popups, expected);
    // Puts the session back on the fixture's server so that a following case starts from a working
    // address.
    if (c.noAnswer) UseServer(server->Base());
  }
}

}  // namespace
}  // namespace gamestest
