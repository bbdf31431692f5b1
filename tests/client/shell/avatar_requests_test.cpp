// The customisation screen's requests in the real scene: the spinner while they run, the
// "Error" popups when they fail, and only the latest answer of a kind applied.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "client/avatar/avatar_customization_requests.h"
#include "client/data/data_handler.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/core/log.h"
#include "engine/media/image.h"
#include "engine/media/sprite.h"
#include "tests/client/shell/app_harness.h"

namespace {

// Each element has the same picture path; only the id and the type vary.
std::string Element(int id, int type) {
  return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "image": "/m/e.png"})";
}
// The parts take the ids after the base's own: base 80 has body 81, hair 82 and head 83, with
// types 6, 7 and 8.
std::string BaseJson(int id) {
  return R"({"id": )" + std::to_string(id) + R"(, "color": "F2C9A0", "body": )" + Element(id + 1, 6) +
         R"(, "hair": )" + Element(id + 2, 7) + R"(, "head": )" + Element(id + 3, 8) + "}";
}
// A complete avatar: base 10 with parts 11 to 13, and elements 1 to 6 for types 0 to 5, so each id
// is one more than its type.
std::string AvatarJson(int gender) {
  return R"({"base": )" + BaseJson(10) + R"(, "cloth": )" + Element(1, 0) + R"(, "eyes": )" + Element(2, 1) +
         R"(, "face": )" + Element(3, 2) + R"(, "gadget": )" + Element(4, 3) + R"(, "hair": )" + Element(5, 4) +
         R"(, "mouth": )" + Element(6, 5) +
         R"(, "eyes_color": "3A7BD5", "hair_color": "2C1B10", "mouth_color": "C0392B", "gender": )" +
         std::to_string(gender) + "}";
}

// A loopback server whose answers the test chooses; "slow" answers wait until released.
class AvatarServer {
 public:
  // Registers the routes, in which a query value picks the outcome, then binds a free port and
  // listens on a thread. It returns once the server is running, so a test can send at once.
  AvatarServer() {
    server_.Get(R"(/api/avatar/customizations/)", [this](const httplib::Request& q, httplib::Response& r) {
      // Type 2 fails and type 3 waits for the release. The element's id is 40 plus the type asked
      // for, so an id of 41 shows the answer was for type 1.
      const std::string type = q.get_param_value("type");
      if (type == "2") return Fail(r);
      if (type == "3") Hold();
      r.set_content(R"({"count": 1, "next": null, "previous": null, "results": [)" + Element(40 + std::stoi(type), 4) +
                        "]}",
                    "application/json");
    });
    server_.Get(R"(/api/avatar/bases/)", [this](const httplib::Request& q, httplib::Response& r) {
      // 000000 fails, FFFFFF gives an empty list and 111111 a base without its parts, both with
      // status 200. AAAAAA waits and then gives base 70, where other colours give base 80 at once.
      const std::string color = q.get_param_value("color");
      if (color == "000000") return Fail(r);
      if (color == "FFFFFF") return r.set_content("[]", "application/json");
      if (color == "111111") return r.set_content(R"([{"id": 3, "color": "111111"}])", "application/json");
      if (color == "AAAAAA") Hold();
      r.set_content("[" + BaseJson(color == "AAAAAA" ? 70 : 80) + "]", "application/json");
    });
    server_.Get(R"(/api/avatar/random/)", [this](const httplib::Request& q, httplib::Response& r) {
      // Gender 1 fails; otherwise the avatar comes nested in an object, with gender 0.
      if (q.get_param_value("gender") == "1") return Fail(r);
      r.set_content(R"({"id": 4, "avatar": )" + AvatarJson(0) + "}", "application/json");
    });
    server_.Get(R"(/media/avatars/(\w+)\.png)", [](const httplib::Request& q, httplib::Response& r) {
      // The name "missing" gives a 404; any other name gives a 6 by 4 picture, whose width a test
      // checks.
      if (q.matches[1] == "missing") {
        r.status = 404;
        return;
      }
      std::vector<uint8_t> png;
      engine::media::EncodePng(engine::media::Image(6, 4, {200, 10, 10, 255}), png);
      r.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server_.Patch(R"(/api/players/4/)", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(patchAnswer, "application/json");
    });
    // The port is known before the thread starts, so Base() can be used as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~AvatarServer() {
    // Must come before the stop: a handler still in Hold would keep the server's workers busy and
    // the join would not return.
    release = true;
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::atomic<bool> release{false};
  // Read on the server's thread without a lock, so a test sets it before it sends the save.
  std::string patchAnswer;

 private:
  // The body "broken" is part of the log line expected for a failed base.
  static void Fail(httplib::Response& r) {
    r.status = 500;
    r.set_content("broken", "text/plain");
  }
  // One flag frees all held answers, and it stays set, so later slow requests no longer wait.
  void Hold() {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

class AvatarRequestsTest : public ::testing::Test {
 protected:
  // An empty url means the fixture's own server. A derived fixture passes another address to leave
  // that server unused.
  explicit AvatarRequestsTest(std::string url = "") : app(url.empty() ? server.Base() : url) {}
  void SetUp() override {
    app.Start();
    ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("LoginScreen"); }, 5)) << d().LastError();
    d().SetRealTime(true);  // the answers come from another thread
    // The loop's object owns the component, so this pointer is good only while the app is running.
    requests = app.Loop().CreateObject("AvatarRequests")->AddComponent<AvatarCustomizationRequests>();
    // No test here logs in, so the id is set by hand to match the /api/players/4/ route.
    DataHandler::Instance()->GameData().Me->Id = 4;
  }
  engine::testing::Driver& d() { return app.Driver(); }
  // The number of requests now holding the spinner up.
  int Waiting() { return LoadingSpinHandler::Instance()->InstanceWaitingAmount(); }
  // The one "Error" popup with that text, closed with OK.
  void ExpectErrorPopup(const std::string& text) {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(d().WaitUntil([&] { return d().IsVisible("Popup"); }, 10)) << text;
    EXPECT_EQ(d().TextOf("TextTitle"), "Error");
    EXPECT_EQ(d().TextOf("TexteInfos"), text);
    ASSERT_TRUE(d().Tap("ButtonOK")) << d().LastError();
    // The popup must be gone here, or the next call would take the old one for its own.
    EXPECT_FALSE(d().IsVisible("Popup"));
  }
  AvatarServer server;
  AppHarness app;
  AvatarCustomizationRequests* requests = nullptr;
};

}  // namespace

// Covers two kinds of failure: an error status, and a 200 whose content cannot be used. In both
// the callback is not run.
TEST_F(AvatarRequestsTest, EachFailureShowsItsPopupLogsAndBringsTheSpinnerDown) {
  struct Case {
    const char* name;
    std::function<void(int& called)> send;
    const char* popup;
    const char* log;  // a fragment of the error line
  } cases[] = {
      {"catalogue", [&](int& n) { requests->RequestCustomizations(2, 0, [&n](auto) { ++n; }); },
       "Impossible de charger la liste des customisations", "[DEBUG] Error : 500"},
      {"base", [&](int& n) { requests->RequestBase("000000", 0, [&n](auto) { ++n; }); },
       "Impossible de charger la base", "[DEBUG] Error : 500 Internal Server Error : broken"},
      {"empty base", [&](int& n) { requests->RequestBase("FFFFFF", 0, [&n](auto) { ++n; }); },
       "Impossible de charger la base", "[DEBUG] Error : 200"},
      {"base without its parts", [&](int& n) { requests->RequestBase("111111", 0, [&n](auto) { ++n; }); },
       "Impossible de charger la base", "[DEBUG] Error : 200"},
      {"random avatar", [&](int& n) { requests->RequestRandomAvatar(1, [&n](auto) { ++n; }); },
       "Impossible de charger un avatar aléatoire", "[DEBUG] Error : 500"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, since several cases expect the same "Error : 500" text and an
    // earlier line would satisfy a later one.
    engine::LogCapture log;
    int called = 0;
    c.send(called);
    // No frame has run since the send, so the request must raise the spinner count at once, not
    // when the answer comes.
    EXPECT_EQ(Waiting(), 1) << c.name;
    EXPECT_TRUE(d().IsVisible("Spinner")) << c.name;
    ExpectErrorPopup(c.popup);
    EXPECT_EQ(called, 0) << c.name;
    EXPECT_EQ(Waiting(), 0) << c.name;
    EXPECT_GE(log.CountContaining(engine::LogLevel::Error, c.log), 1) << c.name;
  }
}

TEST_F(AvatarRequestsTest, SuccessesCallBackWithoutPopup) {
  std::shared_ptr<CustomizationsGroup> group;
  std::shared_ptr<Base> base;
  std::shared_ptr<Avatar> avatar;
  requests->RequestCustomizations(1, -1, [&](auto g) { group = g; });
  requests->RequestBase("F2C9A0", 0, [&](auto b) { base = b; });
  requests->RequestRandomAvatar(0, [&](auto a) { avatar = a; });
  // Requests of different kinds do not replace each other: all three count and all three call
  // back.
  EXPECT_EQ(Waiting(), 3);
  ASSERT_TRUE(d().WaitUntil([&] { return group && base && avatar; }, 10));
  EXPECT_EQ(Waiting(), 0);
  EXPECT_FALSE(d().IsVisible("Popup"));
  // 40 plus the type asked for, 1.
  EXPECT_EQ(group->Customizations.at(0).Id, 41);
  EXPECT_EQ(base->Id, 80);
  // -1 means that no part is missing.
  EXPECT_EQ(avatar->CheckMissingElement(), -1);
}

// Each slow request is sent before a fast one of its kind, so the outdated answer arrives last. It
// must be dropped without a callback or a popup, yet still give back its hold on the spinner.
TEST_F(AvatarRequestsTest, OnlyTheLatestBaseAndCatalogueAnswersAreApplied) {
  std::vector<int64_t> bases, pages;
  requests->RequestBase("AAAAAA", 0, [&](auto b) { bases.push_back(b->Id); });  // slow
  requests->RequestBase("F2C9A0", 0, [&](auto b) { bases.push_back(b->Id); });  // fast
  requests->RequestCustomizations(3, 0, [&](auto g) { pages.push_back(g->Customizations.at(0).Id); });  // slow
  requests->RequestCustomizations(1, 0, [&](auto g) { pages.push_back(g->Customizations.at(0).Id); });
  ASSERT_TRUE(d().WaitUntil([&] { return bases.size() == 1 && pages.size() == 1; }, 10));
  EXPECT_EQ(Waiting(), 2);  // the slow ones still hold the spinner
  server.release = true;
  // A count of zero shows the late answers have been handled; the two frames after it leave room
  // for a stray callback before the lists are checked.
  ASSERT_TRUE(d().WaitUntil([&] { return Waiting() == 0; }, 10));
  d().Frames(2);
  // The late answers would have added base 70 and element 43.
  EXPECT_EQ(bases, std::vector<int64_t>{80});
  EXPECT_EQ(pages, std::vector<int64_t>{41});
  EXPECT_FALSE(d().IsVisible("Popup"));
}

TEST_F(AvatarRequestsTest, ASaveIsDoneOnlyWhenTheAnswerIsThePlayerWithAnAvatar) {
  std::string why;
  // The avatar is read from the same text the server uses, so it is complete and passes the checks
  // made before sending.
  auto avatar = engine::json::Read<Avatar>(AvatarJson(0), &why);
  ASSERT_TRUE(avatar) << why;
  // Refused at once: nothing to save, or an avatar lacking its base.
  std::vector<bool> results;
  requests->SaveAvatar(nullptr, 4, [&](bool ok) { results.push_back(ok); });
  Avatar lacking = *avatar;
  lacking.Base = {};
  requests->SaveAvatar(&lacking, 4, [&](bool ok) { results.push_back(ok); });
  // Both refusals call back with false before any frame runs, and neither touches the spinner.
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_EQ(Waiting(), 0);

  // A known amount, to show whether an answer was taken into the session: it must stay 12 after
  // the unusable answer and become 30 after the good one.
  DataHandler::Instance()->GameData().Me->Coins = 12;
  // Valid JSON with status 200, but not a player, so the save counts as failed.
  server.patchAnswer = R"({"detail": "saved"})";
  requests->SaveAvatar(&*avatar, 4, [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(Waiting(), 1);
  ExpectErrorPopup("Impossible de sauvegarder l'avatar");
  // This failure is told by the popup alone: the callback is not run, so the two earlier results
  // are still the only ones.
  EXPECT_EQ(results.size(), 2u);
  EXPECT_EQ(DataHandler::Instance()->GameData().Me->Coins, 12);
  EXPECT_EQ(Waiting(), 0);

  server.patchAnswer = R"({"id": 4, "coins": 30, "avatar": )" + AvatarJson(0) + "}";
  requests->SaveAvatar(&*avatar, 4, [&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(d().WaitUntil([&] { return results.size() == 3; }, 10));
  EXPECT_TRUE(results.back());
  EXPECT_EQ(DataHandler::Instance()->GameData().Me->Coins, 30);
  EXPECT_EQ(DataHandler::Instance()->LoadAvatar()->Base.Id, 10);
  EXPECT_EQ(Waiting(), 0);
  EXPECT_FALSE(d().IsVisible("Popup"));
}

namespace {

// Runs the same fixture with the app pointed at a port where no server is expected to listen, so
// requests end without any HTTP status.
class AvatarRequestsNoServer : public AvatarRequestsTest {
 protected:
  AvatarRequestsNoServer() : AvatarRequestsTest("http://127.0.0.1:1/") {}
};

}  // namespace

TEST_F(AvatarRequestsNoServer, WithoutAnswerTheLogSaysNoAnswerAndThePopupStillShows) {
  // One capture spans the three requests, which is why three lines are expected at the end.
  engine::LogCapture log;
  int called = 0;
  requests->RequestCustomizations(1, 0, [&](auto) { ++called; });
  ExpectErrorPopup("Impossible de charger la liste des customisations");
  requests->RequestBase("F2C9A0", 0, [&](auto) { ++called; });
  ExpectErrorPopup("Impossible de charger la base");
  requests->RequestRandomAvatar(0, [&](auto) { ++called; });
  ExpectErrorPopup("Impossible de charger un avatar aléatoire");
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Waiting(), 0);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "[DEBUG] Error : no answer"), 3);
}

TEST_F(AvatarRequestsTest, TheAppsPictureLoaderFillsTheNineLayersAndAMissingPictureStaysEmpty) {
  std::string why;
  auto avatar = std::make_shared<Avatar>(*engine::json::Read<Avatar>(AvatarJson(0), &why));
  // Numbers the pictures in the order of the list below: the base's body gets layer0.png and the
  // cloth layer8.png.
  int n = 0;
  for (Customization* part : {&avatar->Base.Body, &avatar->Base.Head, &avatar->Base.Hair, &avatar->Face,
                              &avatar->Eyes, &avatar->Mouth, &avatar->Hair, &avatar->Gadget, &avatar->Cloth})
    part->ImageUrl = "/media/avatars/layer" + std::to_string(n++) + ".png";
  // Replaces layer7.png with the name the server answers with a 404.
  avatar->Gadget.ImageUrl = "/media/avatars/missing.png";
  int done = 0;
  Avatar::LoadAllSprites(avatar, [&] { ++done; });
  // The callback must come even though one of the nine pictures fails.
  ASSERT_TRUE(d().WaitUntil([&] { return done > 0; }, 10));
  ASSERT_TRUE(avatar->Base.Body.ImageSprite);
  // The sprite is named after the last part of its address.
  EXPECT_EQ(avatar->Base.Body.ImageSprite->Name(), "layer0.png");
  ASSERT_TRUE(avatar->Cloth.ImageSprite && avatar->Cloth.ImageSprite->GetTexture());
  EXPECT_EQ(avatar->Cloth.ImageSprite->GetTexture()->Width(), 6);
  EXPECT_FALSE(avatar->Gadget.ImageSprite);
  // Dropping the avatar frees its pictures.
  std::weak_ptr<engine::media::Texture> texture = avatar->Cloth.ImageSprite->GetTexture();
  // The weak pointer expires at once only if nothing else, such as a cache, still holds the
  // texture.
  avatar.reset();
  EXPECT_TRUE(texture.expired());
  d().Frames(2);
  // Checked after two more frames, as the callback must run once for the whole avatar and not once
  // per picture.
  EXPECT_EQ(done, 1);
}
