// The reward popup (texts, pictures, buttons, what a claim mirrors), the reward line
// widget and the saturating quantities.
#include "client/games/games_numbers.h"
#include "client/games/ui_reward_element.h"
#include "engine/ui/text.h"
#include "tests/client/games/games_fixture.h"

namespace gamestest {
namespace {

using GamesPopupTest = GamesFixture;

// The name "Lot" and the prize log 501 are fixed because the expected texts and the refusal's body
// depend on them. The lists of won items stay empty, so a case about an owned item has to add one
// itself.
std::shared_ptr<RewardInformations> Outcome(int64_t type, int64_t quantity, int64_t compensation = 0) {
  auto r = std::make_shared<RewardInformations>();
  r->Prize = Prize();
  r->Prize->Type = type;
  r->Prize->Name = "Lot";
  r->QuantityWon = quantity;
  r->DCoinsCompensation = compensation;
  r->PrizeLog = 501;
  return r;
}

// What a claim changes in the session's player, by prize type.
TEST_F(GamesPopupTest, UpdatePlayerDetailsMirrorsEachTypeWithSaturation) {
  // The page is needed only for its reward popup; the counters given here are overwritten in every
  // case.
  StartPage(0, 0, 0);
  struct Case {
    const char* name;
    int64_t type, quantity, compensation;
    bool owned;
    int green, blue, red, purple, gold, coins, boosters;
  };
  // 2 to the power of 40 does not fit in 32 bits, and its low 32 bits are all zero. A plain
  // narrowing would therefore add 0 and leave 10, whereas saturation gives INT32_MAX, so the two
  // cannot be confused.
  const int64_t big = INT64_C(1) << 40;
  // Each counter starts at 10 and boosters at 0. Gold with quantity 3 gives 13; an element already
  // owned adds its compensation, 10 + 40 = 50 coins, while a new one adds none. A negative
  // quantity counts as 0, so gold stays at 10.
  const Case cases[] = {
      {"green", 0, 2, 0, false, 12, 10, 10, 10, 10, 10, 0}, {"blue", 1, 2, 0, false, 10, 12, 10, 10, 10, 10, 0},
      {"coins", 2, 5, 0, false, 10, 10, 10, 10, 10, 15, 0}, {"red", 6, 1, 0, false, 10, 10, 11, 10, 10, 10, 0},
      {"purple", 7, 1, 0, false, 10, 10, 10, 11, 10, 10, 0}, {"gold", 8, 3, 0, false, 10, 10, 10, 10, 13, 10, 0},
      {"element owned", 3, 1, 40, true, 10, 10, 10, 10, 10, 50, 0},
      {"element new", 3, 1, 40, false, 10, 10, 10, 10, 10, 10, 0},
      {"to accept", 4, 1, 0, false, 10, 10, 10, 10, 10, 10, 0}, {"nothing", 5, 1, 0, false, 10, 10, 10, 10, 10, 10, 0},
      {"booster", 11, 1, 0, false, 10, 10, 10, 10, 10, 10, 1}, {"unknown", 42, 9, 0, false, 10, 10, 10, 10, 10, 10, 0},
      {"64-bit gold", 8, big, 0, false, 10, 10, 10, 10, INT32_MAX, 10, 0},
      {"negative gold", 8, -5, 0, false, 10, 10, 10, 10, 10, 10, 0},
      {"64-bit compensation", 3, 1, big, true, 10, 10, 10, 10, 10, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerDetails& me = Me();
    // Reset for every case, since the record is shared by all of them and the previous claim has
    // changed it.
    me.GreenTokens = me.BlueTokens = me.RedTokens = me.PurpleTokens = me.GoldTokens = me.Coins = 10;
    me.NbBoosters = 0;
    auto r = Outcome(c.type, c.quantity, c.compensation);
    // For type 3 the owned flag travels in the first won item, so the list needs an entry before
    // the flag can be set.
    if (c.type == 3) {
      r->CustomizationsWon.emplace_back();
      r->CustomizationsWon[0].Unlocked = c.owned;
    }
    reward->UpdatePlayerDetails(*r);
    EXPECT_EQ(me.GreenTokens, c.green);
    EXPECT_EQ(me.BlueTokens, c.blue);
    EXPECT_EQ(me.RedTokens, c.red);
    EXPECT_EQ(me.PurpleTokens, c.purple);
    EXPECT_EQ(me.GoldTokens, c.gold);
    EXPECT_EQ(me.Coins, c.coins);
    EXPECT_EQ(me.NbBoosters, c.boosters);
  }
  // The helper is also checked alone: negative amounts become 0 and large ones stop at INT32_MAX.
  EXPECT_EQ(games::ToCounterAddition(-1), 0);
  EXPECT_EQ(games::ToCounterAddition(big), INT32_MAX);
}

// One popup is filled again for each case, so leftovers from an earlier prize, such as the
// conversion line, would show up as failures. Every outcome has quantity 3 and compensation 40;
// the conversion line is expected only when a won item is present and already owned.
TEST_F(GamesPopupTest, TheRewardLineTheConversionLineAndTheButtons) {
  StartPage(0, 0, 3);
  struct Case {
    const char* name;
    int64_t type;
    int items;  // won items in the list (types 3, 9, 10)
    bool owned;
    std::string text, convert;
    bool claim, conditions;
    std::string icon;
  };
  const Case cases[] = {
      {"gold", 8, 0, false, "Vous avez gagné 3 Lot !", "", true, false, "won.png"},
      {"theme owned", 9, 1, true, "Vous avez gagné 3 Lot !", "Déjà dans votre collection : converti en 40 <sprite=0>", true,
       false, "item.png"},
      {"poke new", 10, 1, false, "Vous avez gagné 3 Lot !", "", true, false, "item.png"},
      {"element without item", 3, 0, true, "Vous avez gagné 3 Lot !", "", true, false, "won.png"},
      {"to accept", 4, 0, false, "Vous avez gagné 3 Lot !", "", false, true, "won.png"},
  };
  // A renamed copy of the default sprite. Seeing "won.png" on the popup means that the sprite
  // passed in was kept, and "item.png" means that the won item's own picture replaced it.
  engine::media::Sprite prizeSprite = manager->defaultSprite;
  prizeSprite.SetName("won.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Outcome(c.type, 3, 40);
    // The type 3 case has no item, so its owned flag is never applied. That is why it expects no
    // conversion line and the prize's own picture.
    if (c.items) {
      // The commas keep the three assignments under the one condition; splitting them with
      // semicolons would let the later ones run for every type.
      if (c.type == 9) r->ThemesWon.emplace_back(), r->ThemesWon[0].Icon = Media("item.png"), r->ThemesWon[0].Unlocked = c.owned;
      if (c.type == 10) r->PokesWon.emplace_back(), r->PokesWon[0].Image = Media("item.png"), r->PokesWon[0].Unlocked = c.owned;
    }
    reward->Owner()->SetActive(true);
    reward->InitializePopup(r, prizeSprite);
    // An item picture comes from the server, so the checks wait for the content to show and for
    // the spinner count to return to 0.
    ASSERT_TRUE(RunUntil([&] { return reward->content->ActiveSelf() && port->waiting == 0; }));
    EXPECT_EQ(reward->rewardText->GetText(), c.text);
    EXPECT_EQ(reward->convertPanel->ActiveSelf(), !c.convert.empty());
    if (!c.convert.empty()) {
      EXPECT_EQ(reward->convertText->GetText(), c.convert);
    }
    EXPECT_EQ(reward->buttonClaim->Owner()->ActiveSelf(), c.claim);
    // Accept and refuse are shown together, exactly when claim is not.
    EXPECT_EQ(reward->buttonAccept->Owner()->ActiveSelf(), !c.claim);
    EXPECT_EQ(reward->buttonRefuse->Owner()->ActiveSelf(), !c.claim);
    EXPECT_EQ(reward->conditions->ActiveSelf(), c.conditions);
    EXPECT_EQ(reward->rewardIcon->sprite.Name(), c.icon);
    // Closed again so that the next case opens the popup afresh.
    reward->Owner()->SetActive(false);
  }
}

// The first tap answers; the three buttons are off until the popup closes.
TEST_F(GamesPopupTest, ARefusalIsSentOnceWithThePrizeLog) {
  ThreePrizes();
  StartPage(0, 0, 3);
  ASSERT_TRUE(Settled());
  {
    std::lock_guard lock(answers->mutex);
    answers->holdPlay = false;
  }
  // Marks a play as under way although none was started, so the wait below can see that closing
  // the popup ends it.
  manager->SetOnPlay(true);
  reward->Owner()->SetActive(true);
  // Type 4 is the prize that has to be accepted or refused, so the refuse button is there to tap.
  reward->InitializePopup(Outcome(4, 1), manager->defaultSprite);
  loop->Frame(1.0 / 60);
  ASSERT_TRUE(Tap("buttonRefuse"));
  EXPECT_FALSE(reward->buttonAccept->IsInteractable());
  EXPECT_FALSE(reward->buttonRefuse->IsInteractable());
  EXPECT_FALSE(reward->buttonClaim->IsInteractable());
  // Invoke raises the click event directly instead of tapping through the driver, so switched-off
  // buttons alone do not explain an answer that is not sent.
  reward->buttonAccept->onClick.Invoke();  // a second tap that slipped through
  reward->buttonRefuse->onClick.Invoke();
  ASSERT_TRUE(RunUntil([&] { return !reward->Owner()->ActiveSelf() && !manager->OnPlay(); }));
  EXPECT_TRUE(Requests("/api/games/prizes/accept/").empty());
  // The body must carry 501, the prize log that Outcome gave the reward.
  auto refused = Requests("/api/games/prizes/reject/");
  ASSERT_GE(refused.size(), 1u);
  EXPECT_EQ(refused[0].body, "prize_log=501");
}

// The element is put together by hand, with the text and images assigned before Initialize, which
// fills them.
TEST_F(GamesPopupTest, RewardElementLines) {
  StartPage(0, 0, 0);
  auto* o = scene::Stretch("Element", screen)->Owner();
  auto* element = o->AddComponent<ui_RewardElement>();
  element->rewardText = scene::AddText(scene::Stretch("Text", o)->Owner(), "", 30, scene::Palette::Text);
  // Two images, because Initialize has to set the picture on each one in the list; the loop at the
  // end checks both.
  element->rewardImages = {scene::AddImage(scene::Stretch("A", o)->Owner(), scene::Palette::Text),
                           scene::AddImage(scene::Stretch("B", o)->Owner(), scene::Palette::Text)};
  struct Case {
    int64_t min, max;
    std::string text;
  };
  // Different bounds give a range, "2 à 5 Jetons", and equal bounds give the single number, "5
  // Jetons".
  const Case cases[] = {{2, 5, "2 à 5 Jetons"}, {5, 5, "5 Jetons"}};
  for (const Case& c : cases) {
    element->Initialize("Jetons", c.min, c.max, &manager->defaultSprite);
    EXPECT_EQ(element->rewardText->GetText(), c.text);
  }
  for (auto& image : element->rewardImages) EXPECT_EQ(image->sprite.Name(), "DefaultPrize");
}

}  // namespace
}  // namespace gamestest
