// The social request builders: method, address and fields in order, as the server sees them.
#include <atomic>

#include "tests/client/data/data_test_support.h"

using namespace datatest;

namespace {

// Points the handler at a server that accepts any GET, POST or DELETE path, so a wrong address
// still gets a 200 and shows up in the comparison of targets instead of as a failed request.
struct SocialWire : SessionFixture {
  std::unique_ptr<TestServer> server;
  void SetUp() override {
    SessionFixture::SetUp();
    server = std::make_unique<TestServer>([](httplib::Server& s) {
      auto ok = [](const httplib::Request&, httplib::Response& r) {
        // One page shape serves every request; the record builders read exactly one item from it.
        r.set_content(R"({"count": 1, "next": null, "previous": null, "results": [{"id": 4}]})", "application/json");
      };
      s.Get(R"(/.*)", ok);
      s.Post(R"(/.*)", ok);
      s.Delete(R"(/.*)", ok);
    });
    UseServer(server->Base());
    // Set directly instead of through a login, so the server's record holds no authentication or
    // loading requests.
    Handler().GameData().Token.token = "tok";
  }
  // Runs one request and returns what the server saw.
  Seen Run(const std::function<void(DataHandler&, std::function<void(HttpResponse*)>)>& request) {
    // -1 means not answered yet and 0 a null response. Both differ from 200, but only -1 keeps the
    // wait going.
    int status = -1;
    request(Handler(), [&](HttpResponse* r) { status = r ? r->statusCode : 0; });
    // EXPECT instead of ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns Seen.
    EXPECT_TRUE(RunUntil([&] { return status >= 0; }));
    EXPECT_EQ(status, 200);
    auto seen = server->Requests();
    EXPECT_FALSE(seen.empty());
    // The record grows over all cases, so the last entry belongs to the request just made. The
    // empty check keeps back() from being called on an empty vector.
    return seen.empty() ? Seen{} : seen.back();
  }
};

// One builder call and the exact request expected from it. The body is compared as text, so the
// order of the fields and their escaping count too.
struct Case {
  const char* name;
  std::function<void(DataHandler&, std::function<void(HttpResponse*)>)> request;
  const char* method;
  const char* target;
  const char* body;
};

}  // namespace

TEST_F(SocialWire, EachBuilderSendsItsMethodAddressAndFields) {
  const std::vector<Case> cases = {
      {"messages", [](DataHandler& h, auto cb) {
         // The ids are joined with a comma that stays unescaped in the address: {4, 9} gives
         // conversation=4,9. The inner lambda drops the record, since Run takes only the response.
         h.RequestMessages({4, 9}, [cb](std::shared_ptr<MessagesGroup> g, HttpResponse* r) {
           EXPECT_TRUE(g);
           cb(r);
         });
       }, "GET", "/api/conversations/messages/?conversation=4,9", ""},
      {"messages of none", [](DataHandler& h, auto cb) {
         // With no ids the key is still sent, but without an equals sign.
         h.RequestMessages({}, [cb](std::shared_ptr<MessagesGroup>, HttpResponse* r) { cb(r); });
       }, "GET", "/api/conversations/messages/?conversation", ""},
      {"send to a team", [](DataHandler& h, auto cb) { h.RequestSendMessage(12, std::nullopt, e_ScopeEntity::team, cb); },
       "POST", "/api/messages/", "recipient_id=12&recipient_type=team&message_text="},
      {"delete conversation", [](DataHandler& h, auto cb) { h.RequestDeleteConversation(8, cb); }, "DELETE",
       "/api/messages/8/", ""},
      {"read conversation", [](DataHandler& h, auto cb) { h.RequestReadConversation(8, cb); }, "POST",
       "/api/messages/read/8/read/", ""},
      {"battle with coins", [](DataHandler& h, auto cb) {
         // false selects the player address and the player field. The 5 leaves no trace in the
         // body, whereas the 2 of the next case appears as token=2.
         h.RequestCreateBattle(33, 2, "2024-05-01", "2024-05-08", 5, false, cb);
       }, "POST", "/api/battles/", "player=33&gauge=2&start_date=2024-05-01&end_date=2024-05-08"},
      {"team battle with a token", [](DataHandler& h, auto cb) {
         // true changes both the address and the first field, from player to team.
         h.RequestCreateBattle(7, 2, "2024-05-01", "2024-05-08", 2, true, cb);
       }, "POST", "/api/team-battles/", "team=7&gauge=2&start_date=2024-05-01&end_date=2024-05-08&token=2"},
      {"accept", [](DataHandler& h, auto cb) { h.RequestAcceptBattle(5, e_BattleStatus::Accepted, false, cb); },
       "POST", "/api/battles/5/accept/", ""},
      {"reject team", [](DataHandler& h, auto cb) { h.RequestAcceptBattle(5, e_BattleStatus::Rejected, true, cb); },
       "POST", "/api/team-battles/5/reject/", ""},
      {"cancel", [](DataHandler& h, auto cb) { h.RequestAcceptBattle(5, e_BattleStatus::Canceled, false, cb); },
       "POST", "/api/battles/5/cancel/", ""},
      {"mask battle", [](DataHandler& h, auto cb) { h.RequestDeleteBattle(5, false, cb); }, "POST",
       "/api/battles/5/mask/", ""},
      {"challenge without winners or objective", [](DataHandler& h, auto cb) {
         // The two zeros leave out max_winners and objective, while the missing reward is still
         // sent as an empty field. Form values are escaped: the comma in 1,2 becomes %2C, and the
         // accented letter its two UTF-8 bytes, %C3%A9.
         h.RequestCreateChallenge("2024-05-01", "2024-06-01", "Défi", 1, e_ScopeEntity::unit, 3, "1,2", 0, 0, 50,
                                  std::nullopt, cb);
       }, "POST", "/api/challenges/",
       "start_date=2024-05-01&end_date=2024-06-01&name=D%C3%A9fi&description=&type=1&target_type=unit&target_id=3"
       "&gauges=1%2C2&coin_reward=50&reward="},
      {"challenge with both", [](DataHandler& h, auto cb) {
         // 3 and 10 now appear as max_winners and objective, placed before coin_reward. A coin
         // reward of 0 is sent, unlike a zero in those two fields.
         h.RequestCreateChallenge("a", "b", "c", 2, e_ScopeEntity::team, 4, "5", 3, 10, 0, "Bon", cb);
       }, "POST", "/api/challenges/",
       "start_date=a&end_date=b&name=c&description=&type=2&target_type=team&target_id=4&gauges=5&max_winners=3"
       "&objective=10&coin_reward=0&reward=Bon"},
      {"mask challenge", [](DataHandler& h, auto cb) { h.RequestDeleteChallenge(6, cb); }, "POST",
       "/api/challenges/6/mask/", ""},
      {"conversations", [](DataHandler& h, auto cb) {
         h.RequestConversations([cb](std::shared_ptr<ConversationGroup> g, HttpResponse* r) {
           // The record is checked inside the callback because Run passes on only the response;
           // testing g first avoids reading through a null pointer.
           EXPECT_TRUE(g && g->ConversationList.size() == 1);
           cb(r);
         });
       }, "GET", "/api/conversations/", ""},
      {"battles", [](DataHandler& h, auto cb) {
         h.RequestBattles([cb](std::shared_ptr<BattlesGroup> g, HttpResponse* r) {
           EXPECT_TRUE(g && g->BattleList.size() == 1);
           cb(r);
         });
       }, "GET", "/api/battles/all/", ""},
      {"challenges", [](DataHandler& h, auto cb) {
         h.RequestChallenges([cb](std::shared_ptr<ChallengesGroup> g, HttpResponse* r) {
           EXPECT_TRUE(g && g->ChallengeList.size() == 1);
           cb(r);
         });
       }, "GET", "/api/challenges/", ""},
  };
  for (const auto& c : cases) {
    // Names the case in any failure below, including those raised inside Run and the callbacks.
    SCOPED_TRACE(c.name);
    const Seen seen = Run(c.request);
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.target, c.target);
    EXPECT_EQ(seen.body, c.body);
    EXPECT_EQ(seen.authorization, "Token tok");
  }
}

TEST_F(SocialWire, AFailedRecordRequestPassesNoRecordWithTheResponse) {
  // A local server, destroyed when the test body ends and thus before the fixture's teardown,
  // hence the explicit loop.reset() at the end.
  TestServer failing([](httplib::Server& s) {
    s.Get(R"(/.*)", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      // The body would read as an empty page under a 200, so the missing record comes from the
      // status and not from the content.
      r.set_content(R"({"count": 1})", "application/json");
    });
  });
  UseServer(failing.Base());
  bool called = false;
  Handler().RequestChallenges([&](std::shared_ptr<ChallengesGroup> g, HttpResponse* r) {
    called = true;
    EXPECT_FALSE(g);
    // Leaves only the lambda when it fails, which is enough to keep the next line from reading a
    // null response.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusCode, 500);
  });
  ASSERT_TRUE(RunUntil([&] { return called; }));
  loop.reset();  // close the connections before the server stops
}

// A null in a key typed without "or none" reads as the key left out, and one item that does
// not read is dropped from its page instead of the whole page, over the real loader.
TEST_F(SocialWire, NullsReadAsAbsentAndABadItemLeavesTheRestOfThePage) {
  // The bodies separate two kinds of damage: a bad item costs only itself, while a results value
  // that is not a list, or a body that is not JSON, costs the page. A missing results key gives an
  // empty page.
  struct Case {
    const char* name;
    const char* body;
    int items;  // -1: no page
  } cases[] = {
      {"a pending battle with null winner and times",
       R"({"count": 1, "next": null, "previous": null, "results": [{"id": 3, "status": 0, "winner": null,
           "resolved_time": null, "responded_time": null, "token": null, "challenger_value": null,
           "challenger_player": {"id": 2, "user": null, "pseudo": null}}]})", 1},
      {"one item of the wrong kind among two", R"({"count": 2, "results": [{"id": "quatre"}, {"id": 5, "status": 1}]})", 1},
      {"an item that is not an object", R"({"count": 2, "results": [7, {"id": 5}]})", 1},
      {"results not a list", R"({"count": 2, "results": {"id": 5}})", -1},
      {"no results", R"({"count": 0})", 0},
      {"not JSON", "<html>", -1},
  };
  // Written by the test thread and read by the server thread. Swapping only the pointer is enough,
  // since the bodies are string literals that live for the whole program.
  std::atomic<const char*> body{""};
  TestServer server([&](httplib::Server& s) {
    s.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body.load(), "application/json"); });
  });
  UseServer(server.Base());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the request goes out, so the route answers with this case's body.
    body = c.body;
    bool called = false;
    std::shared_ptr<BattlesGroup> page;
    Handler().RequestBattles([&](std::shared_ptr<BattlesGroup> g, HttpResponse*) {
      called = true;
      page = std::move(g);
    });
    ASSERT_TRUE(RunUntil([&] { return called; }));
    if (c.items < 0) {
      EXPECT_FALSE(page);
    } else {
      ASSERT_TRUE(page);
      // The size follows the items that were read, not the count field: two bodies announce 2 and
      // yield 1.
      EXPECT_EQ(static_cast<int>(page->BattleList.size()), c.items);
      if (c.items == 1) {
        // Covers both forms of absence: the first body has a null winner, the other one-item
        // bodies have no winner key, and each reads as 0.
        EXPECT_EQ(page->BattleList[0].Winner, 0);
      }
    }
  }
  // A pushed object reads the same way.
  auto message = Root::Modules::DataLoader::ReadRecord<Message>(
      R"({"id": 9, "text": "Salut", "date": null, "conversation": 4, "sender": {"id": null}})");
  // The null date and the null sender id do not make the whole message unreadable.
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Text, "Salut");
  // The local server is destroyed at the end of this body, so the client's connections have to be
  // closed here, before the fixture would do it.
  loop.reset();
}
