// The gauge and player lines built by the page templates, drawn on the manual clock and
// tapped through the real event system.
#include <cmath>

#include "client/performance/perf_line_templates.h"
#include "client/media/ui_loading_image.h"
#include "client/performance/ui_popup_profile.h"
#include "engine/ui/image.h"
#include "client/performance/ui_line_gauge.h"
#include "client/performance/ui_line_player.h"
#include "client/performance/ui_panel_selection_id.h"
#include "engine/core/log.h"
#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "tests/client/data/data_test_support.h"

namespace {

Result ValueLine(double value) {
  Result r;
  r.GaugeId = 7;
  r.Value = value;
  r.Total = 10;
  r.Type = 0;
  r.Rank = 3;
  r.maxRank = 40;
  r.periodicity = 2;
  for (auto* t : {&r.ObjectiveGoldRelRng, &r.ObjectiveGoldRel, &r.ObjectivePurpleRelRng, &r.ObjectivePurpleRel,
                  &r.ObjectiveRedRelRng, &r.ObjectiveRedRel, &r.ObjectiveBlueRelRng, &r.ObjectiveBlueRel,
                  &r.ObjectiveGreenRelRng, &r.ObjectiveGreenRel})
    *t = 50.0;
  return r;
}

class LinesTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    UseServer("http://127.0.0.1:1/");
    Gauge g;
    g.Id = 7;
    g.Name = "Appels";
    g.ShortDescription = "Appels traités";
    g.RatioMultiplier = 1;
    g.PrimaryRank = 0;
    Handler().GameData().GaugeList->push_back(g);
    canvas = engine::ui::CreateCanvas("Canvas");
    loop->CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    auto* list = engine::ui::CreateUiObject("List", canvas->Owner());
    list->StretchToParent(40, 200, 40, 200);
    parent = list->Owner();
    driver = std::make_unique<engine::testing::Driver>(*loop);
    popup = loop->CreateObject("Popup", canvas->Owner(), false)->AddComponent<ui_PopupProfile>();
  }
  void TearDown() override {
    driver.reset();
    SessionFixture::TearDown();
  }
  std::shared_ptr<Gauge> TheGauge() { return Handler().LoadGaugeById(7); }
  ui_LinePlayer* PlayerLine(const std::string& name) {
    engine::SceneObject* o = engine::Instantiate(perfui::PlayerLineTemplate(), parent);
    o->SetName(name);
    auto* t = o->GetComponent<engine::ui::Transform>();
    t->SetAnchors({0, 1}, {1, 1});
    t->SetPivot({0.5f, 1});
    t->SetAnchoredPosition({0, 0});
    return o->GetComponent<ui_LinePlayer>();
  }

  engine::ui::Canvas* canvas = nullptr;
  engine::SceneObject* parent = nullptr;
  ui_PopupProfile* popup = nullptr;
  std::unique_ptr<engine::testing::Driver> driver;
};

TEST_F(LinesTest, AGaugeLineWithoutItsGaugeHidesItselfAndSaysWhy) {
  engine::LogCapture log;
  auto* line = engine::Instantiate(perfui::GaugeLineTemplate(), parent)->GetComponent<ui_LineGauge>();
  line->UpdateAll(ValueLine(10), nullptr, e_GaugeColor::Blue, e_Periodicity::Month, e_ScopeEntity::player);
  EXPECT_FALSE(line->Owner()->ActiveSelf());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unable to load the gauge by its id : 7"));
}

// Thresholds a value line's bar cannot be drawn with: no figure, nothing divided by zero.
TEST_F(LinesTest, AValueLineWithoutABarMaximumShowsNoFigure) {
  struct Case {
    const char* what;
    void (*edit)(Result&);
  } cases[] = {
      {"all ten at 0", [](Result& r) {
         for (auto* t : {&r.ObjectiveGoldRelRng, &r.ObjectiveGoldRel, &r.ObjectivePurpleRelRng, &r.ObjectivePurpleRel,
                         &r.ObjectiveRedRelRng, &r.ObjectiveRedRel, &r.ObjectiveBlueRelRng, &r.ObjectiveBlueRel,
                         &r.ObjectiveGreenRelRng, &r.ObjectiveGreenRel})
           *t = 0.0;
       }},
      {"one missing", [](Result& r) { r.ObjectiveRedRel.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* line = engine::Instantiate(perfui::GaugeLineTemplate(), parent)->GetComponent<ui_LineGauge>();
    Result r = ValueLine(30);
    c.edit(r);
    line->UpdateAll(r, TheGauge(), e_GaugeColor::Red, e_Periodicity::Week, e_ScopeEntity::unit);
    loop->Advance(1.2);
    EXPECT_TRUE(line->Owner()->ActiveSelf());
    EXPECT_EQ(line->TextGaugeValue->GetText(), "");
    EXPECT_FALSE(std::isinf(line->Slider->NormalizedValue()) || std::isnan(line->Slider->NormalizedValue()));
  }
}

TEST_F(LinesTest, AGaugeLineBarTweensForOneSecondAndReachedCoinsPunch) {
  auto* line = engine::Instantiate(perfui::GaugeLineTemplate(), parent)->GetComponent<ui_LineGauge>();
  Result r = ValueLine(40);
  r.ObjectiveRed = 20.0;
  r.ObjectivePurple = 35.0;
  r.ObjectiveGold = 60.0;
  r.ObjectiveGreen = r.ObjectiveBlue = 10.0;
  r.MinTotal = 1;
  line->UpdateAll(r, TheGauge(), e_GaugeColor::Yellow, e_Periodicity::Month, e_ScopeEntity::player);
  loop->Advance(0.5);
  EXPECT_GT(line->Slider->Value(), 0);
  EXPECT_LT(line->Slider->Value(), 40);
  loop->Advance(0.6);
  EXPECT_FLOAT_EQ(line->Slider->Value(), 40);
  EXPECT_EQ(line->TextGaugeValue->GetText(), "<size=150%><b>40</b></size>,00");
  // Red (20) and purple (35) are reached, gold (60) is not; the month doubles the multiplier.
  EXPECT_TRUE(line->ToggleCoins[2]->Toggle->IsOn());
  EXPECT_TRUE(line->ToggleCoins[3]->Toggle->IsOn());
  EXPECT_FALSE(line->ToggleCoins[4]->Toggle->IsOn());
  EXPECT_EQ(line->ToggleCoins[4]->ScoreAmount(), "60");
  loop->Advance(1.0);  // the coins' delays (1.3 s to 1.6 s after activation) have passed
  EXPECT_EQ(line->ToggleCoins[2]->punches, 1);
  EXPECT_EQ(line->ToggleCoins[4]->punches, 0);
  EXPECT_EQ(line->ImageSlider->color, line->SpriteSliderColors[2]);
}

// The punch of a reached coin moves its "on" overlay, not the ring under it (the overlay is
// the ring's child: a punched ring would carry both).
TEST_F(LinesTest, AReachedCoinPunchesItsOverlayNotItsRing) {
  auto* line = engine::Instantiate(perfui::GaugeLineTemplate(), parent)->GetComponent<ui_LineGauge>();
  ui_ToggleCoin* coin = line->ToggleCoins[2].Get();
  ASSERT_TRUE(coin && coin->Toggle && coin->Toggle->graphic && coin->Toggle->targetGraphic);
  coin->Toggle->SetIsOnWithoutNotify(true);
  coin->Animation();
  loop->Advance(0.03);  // a tenth of the punch is a node of its ten swings: look before it
  const auto overlay = coin->Toggle->graphic->GetTransform()->LocalScale();
  const auto ring = coin->Toggle->targetGraphic->GetTransform()->LocalScale();
  EXPECT_NE(overlay.x, 1.f);
  EXPECT_FLOAT_EQ(ring.x, 1.f);
  EXPECT_FLOAT_EQ(ring.y, 1.f);
  loop->Advance(0.6);
  EXPECT_FLOAT_EQ(coin->Toggle->graphic->GetTransform()->LocalScale().x, 1.f);
}

TEST_F(LinesTest, APlayerLineShowsTheRealFigureWhileOnlyTheBarIsBounded) {
  auto* line = PlayerLine("Gauge 3");
  line->UpdateAll(ValueLine(250), 100, e_PrimarySecondaryRank::Value, "player", popup);
  loop->Advance(1.1);
  EXPECT_EQ(line->SliderValueLeft->GetText(), "<size=150%>250</size>,00");
  EXPECT_FLOAT_EQ(line->Slider->Value(), 100);  // the bar stops at the panel's maximum
  EXPECT_EQ(line->TextRank->GetText(), "<size=200%>3</size>/40");
  EXPECT_TRUE(line->Cup->Owner()->ActiveSelf());
}

TEST_F(LinesTest, AnObjectiveLineWithARedObjectiveOfZeroShowsNoFigure) {
  auto* line = PlayerLine("Gauge 3");
  Result r = ValueLine(20);
  r.ObjectiveRedRel = 0.0;
  r.ObjectiveRedRelRng = 0.0;
  line->UpdateAll(r, 100, e_PrimarySecondaryRank::Objective, "player", popup);
  loop->Advance(1.1);
  EXPECT_FALSE(line->Figure().has_value());
  EXPECT_EQ(line->SliderValueLeft->GetText(), "");
  EXPECT_FLOAT_EQ(line->Slider->Value(), 0);
}

TEST_F(LinesTest, TheProfileButtonOpensPlayersOnlyAndIsHiddenOnEntityLines) {
  Result player = ValueLine(10);
  player.PlayerId = 42;
  player.SubjectId = 42;
  auto* playerLine = PlayerLine("Gauge 1");
  playerLine->UpdateAll(player, 100, e_PrimarySecondaryRank::Value, "player", popup);
  Result team = ValueLine(10);
  team.PlayerId = 5;  // a player id that happens to be there on a team line
  team.SubjectId = 5;
  team.TeamId = 5;
  auto* teamLine = PlayerLine("Gauge 2");
  teamLine->GetComponent<engine::ui::Transform>()->SetAnchoredPosition({0, -260});
  teamLine->UpdateAll(team, 100, e_PrimarySecondaryRank::Value, "team", popup);
  loop->RunFrames(2);
  EXPECT_FALSE(driver->IsVisible("Gauge 2/ButtonProfile"));
  ASSERT_TRUE(driver->Tap("Gauge 1/ButtonProfile")) << driver->LastError();
  EXPECT_EQ(popup->shownId, 42);
  EXPECT_EQ(popup->openings, 1);
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
}

TEST_F(LinesTest, TheRankLineFillsByRankAndCountsUpTheText) {
  auto* line = perfui::MakeRankingSoftLine(parent, "Rank", "Dans mon équipe");
  Result r = ValueLine(1);
  r.Rank = 10;
  r.maxRank = 10;
  line->UpdateAll(r);
  loop->Advance(1.1);
  EXPECT_NEAR(line->SliderAmountValue(), 0.1f, 1e-6);
  EXPECT_EQ(line->TextValue->GetText(), "<size=120%><b>10</b></size>/10");
  ASSERT_TRUE(line->gauge);
  EXPECT_EQ(line->gauge->Id, 7);
}

}  // namespace

namespace {

// A ratio line without total has no bar to tween: the bar is re-laid out by a frame task
// (hidden for the rest of the frame) and the value text is left as it was.
TEST_F(LinesTest, ARatioLineWithoutTotalRelaysItsBarAndKeepsItsText) {
  auto* line = engine::Instantiate(perfui::GaugeLineTemplate(), parent)->GetComponent<ui_LineGauge>();
  line->TextGaugeValue->SetText("avant");
  Result r = ValueLine(5);
  r.Type = 1;
  r.Total = 0;
  line->UpdateAll(r, TheGauge(), e_GaugeColor::Red, e_Periodicity::Month, e_ScopeEntity::team);
  ASSERT_TRUE(line->IsRatio());
  EXPECT_FALSE(line->Slider->Owner()->ActiveSelf());  // the frame task runs up to its wait
  loop->RunFrames(1);
  EXPECT_TRUE(line->Slider->Owner()->ActiveSelf());
  loop->Advance(1.2);
  EXPECT_EQ(line->TextGaugeValue->GetText(), "avant");
  EXPECT_FLOAT_EQ(line->Slider->Value(), 0);
  EXPECT_EQ(line->ImageSlider->color, line->SpriteSliderColors[1]);  // the later steps still ran
}

TEST_F(LinesTest, TheRankLineIsFullForTheFirstRank) {
  struct Case {
    int rank, maxRank;
    float fill;
  } cases[] = {{1, 1, 1.0f}, {1, 10, 1.0f}, {4, 5, 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rank) + "/" + std::to_string(c.maxRank));
    auto* line = perfui::MakeRankingSoftLine(parent, "Rank", "Dans mon équipe");
    Result r = ValueLine(1);
    r.Rank = c.rank;
    r.maxRank = c.maxRank;
    line->UpdateAll(r);
    loop->Advance(1.1);
    EXPECT_NEAR(line->SliderAmountValue(), c.fill, 1e-6);
    EXPECT_EQ(line->TextValue->GetText(),
              "<size=120%><b>" + std::to_string(c.rank) + "</b></size>/" + std::to_string(c.maxRank));
  }
}

// The coins show for the user's own line in its own period, and for a team in the week;
// only the user's own line can have reached one.
TEST_F(LinesTest, WeekTeamLinesShowTheCoinsAllOff) {
  struct Case {
    e_Periodicity period;
    e_ScopeEntity entity;
    bool shown, on;
  } cases[] = {
      {e_Periodicity::Week, e_ScopeEntity::team, true, false},
      {e_Periodicity::Week, e_ScopeEntity::player, true, true},
      {e_Periodicity::Month, e_ScopeEntity::team, false, false},
      {e_Periodicity::Week, e_ScopeEntity::unit, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.entity)) + " " + std::to_string(static_cast<int>(c.period)));
    auto* line = engine::Instantiate(perfui::GaugeLineTemplate(), parent)->GetComponent<ui_LineGauge>();
    for (int i = 2; i <= 4; ++i) line->ToggleCoins[i]->Toggle->SetIsOnWithoutNotify(!c.on);
    Result r = ValueLine(80);  // above every objective, eligible by its minimum
    r.periodicity = static_cast<int64_t>(e_Periodicity::Week);
    r.MinTotal = 1;
    r.ObjectiveRed = r.ObjectivePurple = r.ObjectiveGold = r.ObjectiveGreen = r.ObjectiveBlue = 20.0;
    line->UpdateAll(r, TheGauge(), e_GaugeColor::Blue, c.period, c.entity);
    EXPECT_EQ(line->CoinsPanel->ActiveSelf(), c.shown);
    if (!c.shown) continue;
    for (int i = 2; i <= 4; ++i) {
      EXPECT_EQ(line->ToggleCoins[i]->Toggle->IsOn(), c.on) << "coin " << i;
      // A team's coins read its ranged objectives, the user's their own.
      EXPECT_EQ(line->ToggleCoins[i]->ScoreAmount(), c.entity == e_ScopeEntity::player ? "20" : "50");
    }
  }
}

// A ratio line of a gauge without criteria shows its total and its rounded-up minimum.
TEST_F(LinesTest, ARatioPlayerLineTitleEndsWithTotalOverMinimum) {
  auto* line = PlayerLine("Gauge 1");
  Result r = ValueLine(5);
  r.Type = 1;
  r.Total = 12.5;
  r.MinTotalRel = 9.2f;
  r.SubjectName = "Alice Martin";
  line->UpdateAll(r, 100, e_PrimarySecondaryRank::Ratio, "player", popup);
  EXPECT_EQ(line->TextTitle->GetText(), "Alice Martin <size=80%>(12,50/10)");
}

// The information block's picture opens the profile of the player it shows; with no
// player (-1) a tap opens nothing, even after a player was shown.
TEST_F(LinesTest, TheInformationPictureOpensNoProfileWithoutAPlayer) {
  auto* t = engine::ui::CreateUiObject("PerformanceInformations", parent);
  t->SetAnchors({0, 1}, {1, 1});
  t->SetPivot({0.5f, 1});
  t->SetSizeDelta({0, 250});
  auto* info = t->Owner()->AddComponent<ui_PerformanceInformations>();
  auto* pic = engine::ui::CreateUiObject("Thumbnail", t->Owner());
  pic->SetSizeDelta({150, 150});
  auto* image = pic->Owner()->AddComponent<engine::ui::Image>();
  info->buttonProfil = pic->Owner()->AddComponent<engine::ui::Button>();
  info->buttonProfil->targetGraphic = image;
  info->popupProfil = engine::Ref<ui_PopupProfile>(popup);
  struct Case {
    int64_t id;
    int openings;
  } cases[] = {{42, 1}, {-1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    popup->Owner()->SetActive(false);
    info->UpdateInfos("Nom", "", "", "", "", "", c.id);
    loop->RunFrames(1);
    ASSERT_TRUE(driver->Tap("PerformanceInformations/Thumbnail")) << driver->LastError();
    EXPECT_EQ(popup->openings, c.openings);
    EXPECT_EQ(popup->Owner()->ActiveSelf(), c.id != -1);
  }
  EXPECT_EQ(popup->shownId, 42);
}

}  // namespace
