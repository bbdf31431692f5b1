/*
 * Runs a loopback HTTP server whose handlers read one shared Answers record, and builds the games
 * page against it. A test fills the answers, calls StartPage, then drives the page with taps or
 * direct calls and waits through Settled or PlayUntilPopup. The handlers and the test meet at the
 * record's mutex, and the hold flags with the condition variable let a test keep an answer back
 * until Release. What the page sent is read back with Requests, and what the reels show with
 * PayLine. SetUp must have run before StartPage or Media, since both need what it creates.
 */
#include "tests/client/games/games_fixture.h"

#include "client/core/app_config.h"
#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/ui/string_concat_localize.h"
#include "engine/media/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "tests/client/media/media_test_support.h"

namespace gamestest {

// The parts are joined without any escaping, so a quote or backslash in the name or icon would
// break the JSON. The type goes in as a bare number.
std::string PrizeJson(const std::string& name, int64_t type, const std::string& icon) {
  return "{\"name\":\"" + name + "\",\"type\":" + std::to_string(type) + ",\"icon\":\"" + icon +
         "\",\"quantity_min\":1,\"quantity_max\":3,\"stock\":0,\"is_stock_limited\":false}";
}

// The arguments after the three token colours are coins and then role. StartPage passes 0 for
// coins so that the role lands in the right place.
std::string MeJson(int red, int purple, int gold, int coins, int role) {
  return "{\"id\":7,\"role\":" + std::to_string(role) + ",\"red_tokens\":" + std::to_string(red) +
         ",\"purple_tokens\":" + std::to_string(purple) + ",\"gold_tokens\":" + std::to_string(gold) +
         ",\"coins\":" + std::to_string(coins) + ",\"nb_boosters\":0,\"user\":{\"first_name\":\"Alice\",\"last_name\":\"Martin\"}}";
}

namespace {
// One flat colour, encoded as PNG. The shade must stay within 0 to 255 because it is cast to a
// byte: shade 60 gives red 60 and green 195.
std::string Picture(int shade) {
  engine::media::Image image(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.Set(x, y, {uint8_t(shade), uint8_t(255 - shade), 90, 255});
  return mediatest::PngOf(image);
}
}  // namespace

// The base session comes first, then the server, because UseServer needs the address that only a
// constructed server can give.
void GamesFixture::SetUp() {
  SessionFixture::SetUp();
  // The handlers keep their own shared pointer to the answers and do not go through the fixture.
  // They run outside the test's thread, which is why each of them takes the mutex before reading.
  auto a = answers;
  // Filled before the server exists and only read afterwards.
  auto pictures = std::make_shared<std::map<std::string, std::string>>();
  const char* names[] = {"a.png", "b.png", "c.png", "d.png", "e.png", "won.png", "item.png"};
  // The keys are whole request paths, so the picture handler can look up req.path directly. Shades
  // run from 0 to 180 in steps of 30, which keeps them inside a byte.
  for (int i = 0; i < 7; ++i) (*pictures)["/media/" + std::string(names[i])] = Picture(30 * i);
  server = std::make_unique<datatest::TestServer>([a, pictures](httplib::Server& s) {
    s.Get("/api/games/prizes/", [a](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(a->mutex);
      const std::string amount = req.get_param_value("token_count");
      const std::string body = a->prizesBody;  // the list as it was when asked
      // The status is taken together with the body, before the wait, so a held answer keeps both
      // as they were when the request arrived.
      const int status = a->prizesStatus;
      // Waiting gives the mutex up, so the test can go on changing answers meanwhile. Only a
      // request whose token_count equals the held amount stays here; with "2" held, a request for
      // 3 passes at once.
      a->wake.wait(lock, [&] { return a->holdPrizesForAmount.empty() || a->holdPrizesForAmount != amount; });
      res.status = status;
      res.set_content(status == 200 ? body : "{\"detail\":\"Erreur\"}", "application/json");
    });
    s.Post("/api/games/play/", [a](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(a->mutex);
      // Unlike the prize list, status and body are read after the wait, so what the test sets
      // while the play is held is what the page receives.
      a->wake.wait(lock, [&] { return !a->holdPlay; });
      res.status = a->playStatus;
      res.set_content(a->playStatus == 200 ? a->playBody : "{\"detail\":\"Vous n'avez pas assez de jetons.\"}",
                      "application/json");
    });
    s.Get("/api/me/", [a](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(a->mutex);
      res.status = a->meStatus;
      res.set_content(a->meBody, "application/json");
    });
    // Accepting and refusing share one handler and one status; the tests tell them apart by the
    // path that was requested.
    auto answer = [a](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(a->mutex);
      res.status = a->answerStatus;
      res.set_content("{}", "application/json");
    };
    s.Post("/api/games/prizes/accept/", answer);
    s.Post("/api/games/prizes/reject/", answer);
    s.Get(R"(/media/.*)", [a, pictures](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(a->mutex);
      a->wake.wait(lock, [&] { return !a->holdPictures; });
      auto it = pictures->find(req.path);
      // A name outside the table, such as missing.png, ends as a 404, which is how a test gets a
      // prize whose picture cannot be loaded.
      if (it == pictures->end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/png");
    });
  });
  UseServer(server->Base());
  PopupPort::Install(port);
  StringConcatLocalize::LoadTable((AssetsFolder() / "locale" / "fr.csv").string());
}

// Release comes first so that no handler is still blocked on a hold when the server goes away. The
// driver was built on the loop, so it is dropped before the base takes the session down, and the
// server outlives that session.
void GamesFixture::TearDown() {
  Release();
  driver.reset();
  PopupPort::Install(nullptr);
  SessionFixture::TearDown();
  server.reset();
}

// Clears the three holds together. The statuses and bodies stay as the test set them.
void GamesFixture::Release() {
  {
    std::lock_guard lock(answers->mutex);
    answers->holdPlay = false;
    answers->holdPictures = false;
    answers->holdPrizesForAmount.clear();
  }
  // Notified after the lock is gone, so a woken handler can take the mutex straight away. It has
  // to be all of them, because handlers with different conditions wait on the same variable.
  answers->wake.notify_all();
}

// Takes the mutex itself, so it must not be called with the lock held. It replaces the body only:
// a prizesStatus of 500 set earlier stays in force.
void GamesFixture::ThreePrizes() {
  std::lock_guard lock(answers->mutex);
  answers->prizesBody = "[" + PrizeJson("Jetons or", 8, Media("a.png")) + "," + PrizeJson("Rien", 5, Media("e.png")) +
                        "," + PrizeJson("Pièces", 2, Media("b.png")) + "," + PrizeJson("Lot", 4, Media("c.png")) + "]";
}

// The player and the token are in place before the page is built, and the server's `me` body gets
// the same counters, so a re-read changes nothing until a test sets another body. Anything the
// first prize request should meet has to be set before this call.
void GamesFixture::StartPage(int red, int purple, int gold, int role) {
  auto me = std::make_shared<PlayerDetails>();
  me->RedTokens = red, me->PurpleTokens = purple, me->GoldTokens = gold, me->Role = role, me->Id = 7;
  Handler().GameData().Me = me;
  Handler().GameData().Token.token = std::string("session-key");
  {
    std::lock_guard lock(answers->mutex);
    answers->meBody = MeJson(red, purple, gold, 0, role);
  }
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas("GamesCanvas");
  loop->CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  // The screen hangs directly under the canvas, so destroying screen->Parent() removes the whole
  // page. Tests that start a page per case rely on that.
  screen = scene::Stretch("MainScreen", canvas->Owner())->Owner();
  auto* page = scene::Stretch("PageGames", screen)->Owner();
  BuildGamesPage(page, screen, nullptr);
  manager = page->GetComponent<ui_GamesManager>();
  bet = page->GetComponentInChildren<ui_BetSelection>(true);
  game = page->GetComponentInChildren<ui_GameFortune>(true);
  selection = page->GetComponentInChildren<ui_GameSelection>(true);
  reward = screen->GetComponentInChildren<ui_RewardPopup>(true);
  // Tests that let a fixed 0.3 seconds pass count on this pause being shorter.
  manager->refreshDebounce = 0.1f;
  driver = std::make_unique<engine::testing::Driver>(*loop);
  loop->Frame(1.0 / 60.0);
}

// Both conditions are needed: a refresh may be pending while no request is counted, and other
// requests may be running with no refresh pending. The result is false when the wait gives up, so
// callers normally assert it.
bool GamesFixture::Settled() {
  return RunUntil([this] { return manager->PendingRefreshes() == 0 && port->waiting == 0; });
}

// A play that fails shows neither popup, so the end of OnPlay is accepted as a third way out.
// Without it such a play would use up the whole limit of 30.
bool GamesFixture::PlayUntilPopup() {
  return RunUntil(
      [this] {
        return !manager->isPlaying && port->waiting == 0 &&
               (reward->Owner()->ActiveSelf() || manager->loosePopup->ActiveSelf() || !manager->OnPlay());
      },
      30);
}

// A target counts when the path is followed by nothing or by a query. "/api/games/prizes/" has 18
// characters, so the list request matches with '?' at index 18, while ".../prizes/accept/" has 'a'
// there and is left out.
std::vector<datatest::Seen> GamesFixture::Requests(const std::string& path) const {
  std::vector<datatest::Seen> out;
  for (auto& r : server->Requests())
    if (r.target.rfind(path, 0) == 0 && (r.target.size() == path.size() || r.target[path.size()] == '?'))
      out.push_back(r);
  return out;
}

// Each wheel is judged by its own position, and the names come back in wheel order. Three equal
// names are what the tests treat as a win.
std::vector<std::string> GamesFixture::PayLine() const {
  std::vector<std::string> names;
  for (auto& w : game->Wheels) {
    // Landed: picture 1 is on the line; at rest: picture 7.
    const bool landed = w->wheelRectTransform->AnchoredPosition().y != 0;
    names.push_back(w->wheelImages[landed ? 1 : ui_FortuneWheel::MIDDLE_INDEX]->sprite.Name());
  }
  return names;
}

bool GamesFixture::Tap(const std::string& path) { return driver->Tap(path); }

}  // namespace gamestest
