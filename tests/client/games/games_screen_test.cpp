// The games page: tabs, bet selection, clamps, prize refreshes and the play, through the
// page as the app builds it, against the loopback server.
#include <set>

#include "client/games/games_numbers.h"
#include "client/shell/settings_manager.h"
#include "client/ui/ui_window_group_handler.h"
#include "engine/audio/audio_backend.h"
#include "engine/ui/input_field.h"
#include "tests/client/games/games_fixture.h"

namespace gamestest {
namespace {

using GamesScreenTest = GamesFixture;

// The answer to a winning play, by default 3 of prize type 8, which is gold. The icon is a full
// address as Media returns it, or empty for a prize without a picture.
std::string WinBody(const std::string& icon, int64_t type = 8, int64_t quantity = 3) {
  return "{\"prize\":" + PrizeJson("Jetons or", type, icon) + ",\"quantity_won\":" + std::to_string(quantity) +
         ",\"prize_log\":77}";
}

TEST_F(GamesScreenTest, StartsOnTheFirstTabWithGoldSelectedAndThePicturesOfItsList) {
  ThreePrizes();
  // All the colours can be played here, so the selection of gold is the page's own choice and not
  // the only one left.
  StartPage(2, 2, 3);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(selection->currentGame, 0);
  EXPECT_EQ(manager->CurrentGame(), 0);
  EXPECT_TRUE(selection->Toggles[0]->IsOn());
  // Bets are known by token code and toggles by position: gold is code 4 at index 2, purple is
  // code 3 at index 1.
  EXPECT_EQ(manager->CurrentBet(), 4);
  EXPECT_TRUE(bet->betToggles[2]->IsOn());
  EXPECT_EQ(manager->BetAmount(), 1);
  EXPECT_FALSE(manager->playPopup->Owner()->ActiveSelf());
  EXPECT_TRUE(manager->playButton->IsInteractable());
  // The nothing prize is left out; the pictures keep the list's order.
  ASSERT_EQ(manager->CurrentGameRewards().size(), 3u);
  EXPECT_EQ(manager->CurrentGameRewards()[0].Name(), "a.png");
  EXPECT_EQ(manager->CurrentGameRewards()[1].Name(), "b.png");
  EXPECT_EQ(manager->CurrentGameRewards()[2].Name(), "c.png");
  // Gathered from every image of every wheel, not just the visible ones. e.png belongs to the type
  // 5 prize and must appear nowhere.
  std::set<std::string> shown;
  for (auto& w : game->Wheels)
    for (auto& image : w->wheelImages) shown.insert(image->sprite.Name());
  EXPECT_EQ(shown, (std::set<std::string>{"a.png", "b.png", "c.png"}));
  auto line = PayLine();
  // A page at rest must not show three equal pictures, since that would look like a win.
  EXPECT_FALSE(line[0] == line[1] && line[1] == line[2]);
}

TEST_F(GamesScreenTest, NoticesInPlaceOfTheGame) {
  struct Case {
    int red, purple, gold, role;
    const char* term;
  };
  // Role 1 without tokens gets the no-tokens notice. Roles 2 and 5 hold tokens of each colour, so
  // their notice can come only from the role.
  const Case cases[] = {{0, 0, 0, 1, "GAME/GAME_POPUP_NOTOKENS"}, {3, 3, 3, 2, "GAME/GAME_NOT_AVAILABLE"},
                        {3, 3, 3, 5, "GAME/GAME_NOT_AVAILABLE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term + std::to_string(c.role));
    ThreePrizes();
    StartPage(c.red, c.purple, c.gold, c.role);
    Settled();
    EXPECT_TRUE(manager->playPopup->Owner()->ActiveSelf());
    EXPECT_EQ(manager->playPopup->Term(), c.term);
    EXPECT_FALSE(manager->playButton->IsInteractable());
    // Takes the canvas and the page below it away, and the frame after it lets that happen before
    // the next case builds a page with the same names.
    loop->Destroy(screen->Parent());
    loop->Frame(1.0 / 60);
  }
}

TEST_F(GamesScreenTest, AnIndexOutsideThePanelsIsNoGame) {
  ThreePrizes();
  // Four gold tokens are held, so the notice and the disabled button below cannot come from an
  // empty counter.
  StartPage(0, 0, 4);
  ASSERT_TRUE(Settled());
  manager->SetCurrentGame(1);
  EXPECT_EQ(manager->CurrentGamePanel(), nullptr);
  EXPECT_TRUE(manager->playPopup->Owner()->ActiveSelf());
  EXPECT_FALSE(manager->playButton->IsInteractable());
  // Called directly, past the disabled button: with no panel to play on, it must not start
  // anything.
  manager->StartGame();
  EXPECT_FALSE(manager->isPlaying);
}

// The amount through the field, plus and minus: digits only, saturated, then clamped to
// the colour's counter (1 at least while tokens are held).
TEST_F(GamesScreenTest, TheAmountIsClampedToTheCounter) {
  ThreePrizes();
  StartPage(0, 0, 4);
  ASSERT_TRUE(Settled());
  struct Case {
    std::string typed;
    int amount;
  };
  // Four gold tokens are held, so 4 is the upper limit. "10" becomes 4 and "0" or nothing becomes
  // 1. "1a2" keeps its digits, 12, and is cut to 4; "-2" loses its sign and gives 2. The twenty
  // nines saturate first and then become 4. The two non-ASCII bytes do not count as digits, so
  // they act like an empty field.
  const Case cases[] = {{"10", 4}, {"0", 1}, {"", 1}, {"1a2", 4}, {"3", 3}, {"99999999999999999999", 4},
                        {"\xD9\xA3", 1}, {"-2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Has no digits, so it puts the amount back to 1. No case can then pass on the amount left by
    // the one before it.
    bet->betAmountInput->SetText("x");
    bet->betAmountInput->SetText(c.typed);
    EXPECT_EQ(manager->BetAmount(), c.amount);
    // The field is rewritten with the clamped amount, so the player sees what will really be bet.
    EXPECT_EQ(bet->betAmountInput->GetText(), std::to_string(c.amount));
  }
  EXPECT_EQ(games::TypedAmount("99999999999999999999"), INT32_MAX);
  manager->SetBetAmount(3);
  bet->IncreaseBet();
  // The first step goes from 3 to 4, and the second has to stay at the counter.
  bet->IncreaseBet();
  EXPECT_EQ(manager->BetAmount(), 4);
  // Counters spent elsewhere: the amount follows at once.
  Me().ModifyTokenAmount(4, -2);
  EXPECT_EQ(manager->BetAmount(), 2);
  Me().ModifyTokenAmount(4, -2);
  // The lower limit of 1 holds only while tokens are left; with none the amount drops to 0 and
  // play is off.
  EXPECT_EQ(manager->BetAmount(), 0);
  EXPECT_FALSE(manager->playButton->IsInteractable());
}

TEST_F(GamesScreenTest, ANewColourAsksForThePrizesOfAmountOneOnly) {
  ThreePrizes();
  StartPage(0, 5, 5);
  ASSERT_TRUE(Settled());
  // An amount other than 1 is needed first, or the reset caused by the new colour could not be
  // seen.
  manager->SetBetAmount(3);
  ASSERT_TRUE(RunUntil([&] { return Requests("/api/games/prizes/").size() == 2; }));
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(Tap("TogglePurple"));
  ASSERT_TRUE(Settled());
  auto seen = Requests("/api/games/prizes/");
  // One request from the start, one for gold with 3 and one for purple with 1. A fourth would mean
  // that purple was also asked with the old amount.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].target, "/api/games/prizes/?game=fortune_wheel&token=4&token_count=3");
  EXPECT_EQ(seen[2].target, "/api/games/prizes/?game=fortune_wheel&token=3&token_count=1");
  EXPECT_EQ(manager->CurrentBet(), 3);
  EXPECT_EQ(manager->BetAmount(), 1);
}

TEST_F(GamesScreenTest, TypingRefreshesOnceAfterAPauseAndPlayWaitsForIt) {
  ThreePrizes();
  StartPage(0, 0, 9);
  ASSERT_TRUE(Settled());
  // The three changes follow each other without a frame, so they fall into one pause and only the
  // last, 7, is sent.
  bet->betAmountInput->SetText("1");
  bet->betAmountInput->SetText("12");
  bet->betAmountInput->SetText("7");
  // Off from the moment the amount changes, as the pictures shown still belong to the old amount.
  EXPECT_FALSE(manager->playButton->IsInteractable());
  ASSERT_TRUE(RunUntil([&] { return Requests("/api/games/prizes/").size() == 2; }));
  ASSERT_TRUE(Settled());
  // Counted again after settling, to catch a request that an earlier change might have sent late.
  EXPECT_EQ(Requests("/api/games/prizes/").size(), 2u);
  EXPECT_EQ(Requests("/api/games/prizes/")[1].target, "/api/games/prizes/?game=fortune_wheel&token=4&token_count=7");
  EXPECT_TRUE(manager->playButton->IsInteractable());
}

TEST_F(GamesScreenTest, OnlyTheLatestListReachesTheReels) {
  ThreePrizes();
  StartPage(0, 0, 9);
  ASSERT_TRUE(Settled());
  {
    std::lock_guard lock(answers->mutex);
    // Holds the answer for amount 2 only, so the later request for 3 can overtake it.
    answers->holdPrizesForAmount = "2";
    // The server copies the body when a request arrives, so the held answer keeps d.png and e.png
    // even after the list is changed back.
    answers->prizesBody = "[" + PrizeJson("Vieux", 8, Media("d.png")) + "," + PrizeJson("Vieux", 2, Media("e.png")) + "]";
  }
  manager->SetBetAmount(2);
  ASSERT_TRUE(RunUntil([&] { return manager->PendingRefreshes() == 1; }));
  RunFor(0.3);  // the request reaches the server, which holds its answer
  ThreePrizes();
  manager->SetBetAmount(3);
  // By now the list for 3 has been answered and the one for 2 is still held, which leaves one
  // refresh and one spinner count.
  ASSERT_TRUE(RunUntil([&] {
    return Requests("/api/games/prizes/").size() == 2 && manager->PendingRefreshes() == 1 && port->waiting == 1;
  }));
  Release();  // the older answer lands last
  ASSERT_TRUE(Settled());
  std::set<std::string> shown;
  for (auto& w : game->Wheels)
    for (auto& image : w->wheelImages) shown.insert(image->sprite.Name());
  // Neither d.png nor e.png may appear: the old answer still ends its own refresh but must not
  // replace the newer pictures.
  EXPECT_EQ(shown, (std::set<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_TRUE(manager->playButton->IsInteractable());
}

TEST_F(GamesScreenTest, ThePlayButtonWaitsForTheCurrentPictures) {
  ThreePrizes();
  {
    std::lock_guard lock(answers->mutex);
    // Set before the page starts, since its first list would otherwise fetch the pictures at once.
    answers->holdPictures = true;
  }
  StartPage(0, 0, 3);
  // The list has been asked for, but its refresh stays pending for as long as the pictures are
  // held.
  RunUntil([&] { return Requests("/api/games/prizes/").size() == 1 && manager->PendingRefreshes() == 1; });
  // The condition is never true, so this simply lets 0.3 seconds pass. The button has to stay off
  // during that time.
  RunUntil([] { return false; }, 0.3);
  EXPECT_FALSE(manager->playButton->IsInteractable());
  Release();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(manager->playButton->IsInteractable());
}

TEST_F(GamesScreenTest, AWinLandsThePrizeOnEveryReelAndLocksTheScreenUntilTheClaim) {
  ThreePrizes();
  {
    std::lock_guard lock(answers->mutex);
    answers->playBody = WinBody(Media("won.png"));
    // Keeps the outcome back so that the locked screen and the looping reels can be examined
    // first.
    answers->holdPlay = true;
  }
  StartPage(0, 2, 3);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(Tap("TogglePurple"));
  ASSERT_TRUE(Settled());
  // Bets all the purple tokens, so the counter is 0 afterwards and the page has to choose another
  // colour after the claim.
  manager->SetBetAmount(2);
  ASSERT_TRUE(Settled());
  RunUntil([&] { return manager->playButton->IsInteractable(); });
  ASSERT_TRUE(Tap("PlayButton"));
  // The bet is taken from the local counter at the tap, while the server's answer is still held.
  EXPECT_EQ(Me().PurpleTokens, 0);
  EXPECT_TRUE(manager->OnPlay());
  EXPECT_FALSE(bet->betToggles[1]->IsInteractable());
  EXPECT_FALSE(bet->betAmountInput->IsInteractable());
  EXPECT_FALSE(bet->plusButton->IsInteractable());
  EXPECT_FALSE(selection->Toggles[0]->IsInteractable());
  // The reels loop for as long as the outcome is on its way: past 99 loops too.
  loop->Advance(100 * game->Wheels[0]->parameters->LoopDuration);
  for (auto& w : game->Wheels) EXPECT_TRUE(w->IsSpinning());
  EXPECT_EQ(manager->currentRewardInformations, nullptr);
  {
    std::lock_guard lock(answers->mutex);
    // The counters after the win: 3 gold tokens plus the 3 won. They are set before Release so
    // that any later read of `me` already finds them.
    answers->meBody = MeJson(0, 0, 6);
  }
  Release();
  // Landed: the popup waits StopDelay.
  ASSERT_TRUE(RunUntil([&] {
    for (auto& w : game->Wheels)
      if (w->IsSpinning()) return false;
    return true;
  }, 30));
  EXPECT_FALSE(reward->Owner()->ActiveSelf());
  // Nine tenths of the delay have passed since landing, so the popup must still be closed.
  // PlayUntilPopup then covers the rest.
  loop->Advance(game->Data().StopDelay * 0.9);
  EXPECT_FALSE(reward->Owner()->ActiveSelf());
  ASSERT_TRUE(PlayUntilPopup());
  EXPECT_TRUE(reward->Owner()->ActiveSelf());
  // won.png is not in the prize list, so the reels can only show it because the outcome's own
  // picture was loaded.
  EXPECT_EQ(PayLine(), (std::vector<std::string>{"won.png", "won.png", "won.png"}));
  EXPECT_EQ(Requests("/api/games/play/")[0].body, "game=fortune_wheel&token=3&token_count=2");
  // A second play while the popup is open does nothing.
  manager->StartGame();
  EXPECT_EQ(Requests("/api/games/play/").size(), 1u);
  EXPECT_FALSE(manager->playButton->IsInteractable());
  ASSERT_TRUE(Tap("buttonClaim"));
  ASSERT_TRUE(RunUntil([&] { return !manager->OnPlay(); }));
  // Adding the 3 won tokens to the server's 6 would give 9, so a value of 6 shows that the win was
  // counted once.
  EXPECT_EQ(Me().GoldTokens, 6);  // the server's counters, not the local mirror on top
  EXPECT_TRUE(bet->betToggles[2]->IsOn());  // no purple left: gold
  EXPECT_TRUE(bet->betAmountInput->IsInteractable());
}

// Failed outcomes: the error only, a line that is not a win, the counters re-read in place
// (or the bet given back when they cannot be), the screen unlocked.
TEST_F(GamesScreenTest, AFailedOutcomeShowsTheErrorOnly) {
  struct Case {
    const char* name;
    int playStatus;
    std::string playBody;
    int meStatus;
    int goldAfter;
  };
  // Each play starts with 3 gold tokens and bets 1, leaving 2. When `me` can be read, the server's
  // value of 1 is taken; when it fails, the bet returns and gives 3. A 200 answer without a prize
  // is treated like an error.
  const Case cases[] = {
      {"409, me re-read", 409, "", 200, 1},
      {"500, me failing", 500, "", 500, 3},
      {"no prize in the answer", 200, "{\"quantity_won\":3}", 200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreePrizes();
    {
      std::lock_guard lock(answers->mutex);
      answers->playStatus = c.playStatus;
      answers->playBody = c.playBody;
    }
    StartPage(0, 0, 3);
    {
      std::lock_guard lock(answers->mutex);
      answers->meStatus = c.meStatus;
      answers->meBody = MeJson(0, 0, 1);
    }
    ASSERT_TRUE(Settled());
    int raised = 0;
    // Listens on the record in use now. More than one call is expected, the bet and then the
    // correction, which would not be heard here if the record were replaced instead of changed in
    // place.
    engine::ScopedConnection counted = Me().OnTokenUpdated.Connect([&](int) { ++raised; });
    port->popups.clear();
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(Me().GoldTokens, 2);
    ASSERT_TRUE(RunUntil([&] { return !manager->OnPlay() && !manager->isPlaying && port->waiting == 0; }, 30));
    EXPECT_FALSE(reward->Owner()->ActiveSelf());
    EXPECT_FALSE(manager->loosePopup->ActiveSelf());
    ASSERT_FALSE(port->popups.empty());
    EXPECT_EQ(port->popups[0], "Error|Impossible de récupérer la récompense");
    auto line = PayLine();
    // The reels stop on a line that is not three of a kind, so a failed play cannot be taken for a
    // win.
    EXPECT_FALSE(line[0] == line[1] && line[1] == line[2]);
    EXPECT_EQ(Me().GoldTokens, c.goldAfter);
    EXPECT_GT(raised, 1);
    EXPECT_TRUE(bet->betAmountInput->IsInteractable());
    {
      // Back to success so that the next case starts its page against a working server.
      std::lock_guard lock(answers->mutex);
      answers->meStatus = 200;
      answers->playStatus = 200;
    }
    loop->Destroy(screen->Parent());
    loop->Frame(1.0 / 60);
  }
}

TEST_F(GamesScreenTest, TheLossPopupEndsThePlayEvenWhenTheNextListFails) {
  ThreePrizes();
  {
    std::lock_guard lock(answers->mutex);
    // Type 5 is the nothing prize, so this outcome is a loss and opens the loss popup instead of
    // the reward popup.
    answers->playBody = "{\"prize\":" + PrizeJson("Rien", 5, "") + ",\"prize_log\":3}";
  }
  StartPage(0, 0, 3);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(Tap("PlayButton"));
  auto* windows = Root::Modules::UI::ui_WindowGroupHandler::Instance();
  ASSERT_TRUE(PlayUntilPopup());
  ASSERT_TRUE(manager->loosePopup->ActiveSelf());
  auto line = PayLine();
  EXPECT_FALSE(line[0] == line[1] && line[1] == line[2]);
  {
    std::lock_guard lock(answers->mutex);
    // Set while the loss popup is open, so that the list asked for when it closes is the one that
    // fails.
    answers->prizesStatus = 500;
  }
  ASSERT_TRUE(Tap("ButtonCloseLoose"));
  ASSERT_TRUE(RunUntil([&] { return !manager->OnPlay() && port->waiting == 0; }));
  // The play must end although the list failed: the field and the tabs come back, while the play
  // button stays off and the notice shows because there are no pictures to play with.
  EXPECT_TRUE(bet->betAmountInput->IsInteractable());
  EXPECT_TRUE(selection->Toggles[0]->IsInteractable());
  EXPECT_FALSE(manager->playButton->IsInteractable());
  EXPECT_TRUE(manager->playPopup->Owner()->ActiveSelf());
  (void)windows;
  // A full list later allows play again.
  {
    std::lock_guard lock(answers->mutex);
    answers->prizesStatus = 200;
  }
  // Asks again now that the server answers with the full list, which must lift the notice's block
  // without a new page.
  manager->RefreshPlayable();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(manager->hasReward);
  EXPECT_TRUE(manager->playButton->IsInteractable());
}

TEST_F(GamesScreenTest, AWinWithoutItsPictureLandsOnTheDefaultPicture) {
  // Two ways to have no picture: no address at all, and an address that the server answers with
  // 404. Both must still end in a normal win with the popup open.
  for (const std::string& icon : {std::string(), Media("missing.png")}) {
    SCOPED_TRACE(icon);
    ThreePrizes();
    {
      std::lock_guard lock(answers->mutex);
      answers->playBody = WinBody(icon);
    }
    StartPage(0, 0, 3);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(PlayUntilPopup());
    EXPECT_TRUE(reward->Owner()->ActiveSelf());
    // Three equal default pictures still read as a win, which is what the outcome was.
    EXPECT_EQ(PayLine(), (std::vector<std::string>{"DefaultPrize", "DefaultPrize", "DefaultPrize"}));
    loop->Destroy(screen->Parent());
    loop->Frame(1.0 / 60);
  }
}

TEST_F(GamesScreenTest, ArrangementsAreBoundedAndNeverAWinAtRest) {
  ThreePrizes();
  StartPage(0, 0, 3);
  ASSERT_TRUE(Settled());
  auto a = manager->CurrentGameRewards()[0];
  auto b = manager->CurrentGameRewards()[1];
  struct Case {
    std::vector<engine::media::Sprite> sprites;
    bool ok;
  };
  // At least two different pictures are needed. Three copies of one are refused, since each line
  // made from them would be a win, while a single b among four a's is enough.
  const Case cases[] = {{{}, false}, {{a}, false}, {{a, a, a}, false}, {{a, b}, true}, {{a, b, a, a, a}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprites.size());
    // Repeated so that an arrangement that differs from one call to the next cannot pass by one
    // lucky result.
    for (int round = 0; round < 50; ++round) {
      EXPECT_EQ(game->InitializeGame(c.sprites), c.ok);
      auto line = PayLine();
      if (c.ok) {
        EXPECT_FALSE(line[0] == line[1] && line[1] == line[2]);
      } else {
        // A refused list leaves the default picture on all the reels instead of a mix with earlier
        // ones.
        EXPECT_EQ(line, (std::vector<std::string>{"DefaultPrize", "DefaultPrize", "DefaultPrize"}));
      }
    }
  }
  // A loss with two pictures: the last two reels differ.
  game->InitializeGame({a, b});
  // With the last two reels different, the line cannot be three of a kind whatever the first one
  // shows.
  for (int round = 0; round < 20; ++round) {
    game->DisplayResult(false, {});
    EXPECT_FALSE(SameSprite(game->Wheels[1]->rewardSprite, game->Wheels[2]->rewardSprite));
  }
}

TEST_F(GamesScreenTest, AReelToldToStopAtOnceStillLoopsFourTimes) {
  ThreePrizes();
  StartPage(0, 0, 3);
  ASSERT_TRUE(Settled());
  auto* wheel = game->Wheels[0].Get();
  int landed = 0;
  wheel->StartRotation([&] { ++landed; });
  // The result arrives before a single frame has run, the earliest moment at which a reel can be
  // told to stop.
  wheel->StopWheelWithResult(manager->CurrentGameRewards()[1]);
  int maxLoops = 0;
  // 2000 frames of a sixtieth of a second are about 33 seconds, which bounds the loop if the reel
  // never lands.
  for (int i = 0; i < 2000 && landed == 0; ++i) {
    // Read before each frame, so the value reached in the landing frame itself is not seen. The
    // check below therefore asks for 3 and not 4.
    maxLoops = std::max(maxLoops, wheel->CompletedLoops());
    loop->Frame(1.0 / 60);
  }
  EXPECT_EQ(landed, 1);
  EXPECT_GE(maxLoops, 3);  // the fourth completes as the reel lands
  EXPECT_EQ(wheel->wheelImages[1]->sprite.Name(), "b.png");
  // A landed reel rests at YOffset instead of 0, and PayLine relies on that difference to pick the
  // image to read.
  EXPECT_FLOAT_EQ(wheel->wheelRectTransform->AnchoredPosition().y, wheel->parameters->YOffset);
}

TEST_F(GamesScreenTest, TheBetFollowsTheCountersOutsideAPlay) {
  ThreePrizes();
  StartPage(0, 2, 3);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(manager->CurrentBet(), 4);
  // Gold goes from 3 to 0 outside a play, so the bet has to move to purple, the only colour left
  // with tokens.
  Me().ModifyTokenAmount(4, -3);  // gold gone: purple
  ASSERT_TRUE(Settled());
  EXPECT_EQ(manager->CurrentBet(), 3);
  EXPECT_TRUE(bet->betToggles[1]->IsOn());
  EXPECT_FALSE(bet->betToggles[2]->IsInteractable());
  Me().ModifyTokenAmount(3, -2);  // nothing left
  ASSERT_TRUE(Settled());
  // With every counter at 0 there is no bet, which both the manager and the bet selection show as
  // -1.
  EXPECT_EQ(manager->CurrentBet(), -1);
  EXPECT_EQ(bet->currentBet, -1);
  EXPECT_EQ(manager->playPopup->Term(), "GAME/GAME_POPUP_NOTOKENS");
  // Tokens coming back must restore a bet without a tap; the page may not stay stuck at -1.
  Me().ModifyTokenAmount(3, 2);  // purple again: selected again
  ASSERT_TRUE(Settled());
  EXPECT_EQ(manager->CurrentBet(), 3);
  EXPECT_TRUE(manager->playButton->IsInteractable());
  // A data refresh replaces the record whole: the page follows the new one.
  auto fresh = std::make_shared<PlayerDetails>();
  fresh->Role = 1, fresh->GoldTokens = 5;
  Handler().GameData().Me = fresh;
  // Replacing the pointer raises no event on the old record, so a frame is run for the page to
  // pick up the new one.
  loop->Frame(1.0 / 60);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(manager->CurrentBet(), 4);
  manager->SetBetAmount(9);
  // 9 is cut to the 5 gold tokens of the new record.
  EXPECT_EQ(manager->BetAmount(), 5);
  // Changes the new record directly: 5 - 3 leaves 2, and the amount follows only if the page now
  // listens to this record.
  fresh->ModifyTokenAmount(4, -3);
  EXPECT_EQ(manager->BetAmount(), 2);
}

}  // namespace
}  // namespace gamestest

namespace gamestest {
namespace {

// The play's sounds follow the user's sounds setting, and a sound left unset is skipped.
TEST_F(GamesScreenTest, PlaySoundsObeyTheSettingAndUnsetOnesAreSkipped) {
  auto backend = std::make_unique<engine::audio::RecordingBackend>();
  // A plain pointer is kept because ownership moves to Audio on the next line. It is valid only
  // until the backend is replaced at the end of the test.
  auto* audio = backend.get();
  engine::audio::Audio::SetBackend(std::move(backend));
  struct Case {
    bool soundsOn;
    bool withLossSound;
  };
  // Sounds on with all clips, sounds off, and sounds on with the loss clip missing. The last one
  // shows that a missing clip silences only itself.
  for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(std::to_string(c.soundsOn) + std::to_string(c.withLossSound));
    ThreePrizes();
    {
      std::lock_guard lock(answers->mutex);
      answers->playBody = "{\"prize\":" + PrizeJson("Rien", 5, "") + ",\"prize_log\":3}";
    }
    StartPage(0, 0, 3);
    SettingsManager::Instance()->SetIsSoundsOn(c.soundsOn);
    // A copy of the settings, so clearing the loss sound does not reach the data that the next
    // case starts from.
    auto settings = std::make_shared<GameDataSettings>(game->Data());
    if (!c.withLossSound) settings->soundLoose = nullptr;
    game->data = settings;
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Tap("PlayButton"));
    audio->Clear();  // from the spin on (the button's own tap sound is the shell's)
    ASSERT_TRUE(PlayUntilPopup());
    ASSERT_TRUE(manager->loosePopup->ActiveSelf());
    const int rotation = audio->PlayCount("swipe"), stops = audio->PlayCount("toggle"), loss = audio->PlayCount("negatif");
    EXPECT_EQ(rotation > 0, c.soundsOn);
    // One stop sound for each of the three reels, or none when sounds are off.
    EXPECT_EQ(stops, c.soundsOn ? 3 : 0);
    EXPECT_EQ(loss, c.soundsOn && c.withLossSound ? 1 : 0);
    // A missing clip has to be skipped entirely, so even a play event with an empty name counts as
    // a failure.
    for (const auto& e : audio->Events())
      EXPECT_FALSE(e.kind == engine::audio::AudioEvent::Kind::Play && e.clip.empty());
    loop->Destroy(screen->Parent());
    loop->Frame(1.0 / 60);
  }
  // The settings instance is shared beyond this page, so sounds are switched on again for whatever
  // runs next, and the recording backend is taken out.
  SettingsManager::Instance()->SetIsSoundsOn(true);
  engine::audio::Audio::SetBackend(nullptr);
}

}  // namespace
}  // namespace gamestest
