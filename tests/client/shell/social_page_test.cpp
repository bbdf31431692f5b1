// The social page through the real app and event system, against the seeded server: the
// lists each tab shows, a thread read, answered and refused, a duel answered, the pushed
// events while the page is shown and after it was left, and the empty states.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "client/performance/ui_popup_profile.h"
#include "client/social/ui_panel_social.h"
#include "client/shell/ui_footer_social.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/text.h"
#include "tests/client/shell/seeded_app_test.h"
#include "tests/support/seeded_server.h"

namespace {

constexpr double kNetLimit = 20;

// What a battle card says, by the viewer's side and the battle's state.
TEST(SocialText, BattleStatusFollowsTheViewersSide) {
  const social::Viewer agent{7, 1, false}, leader{9, 1, true}, stranger{8, 3, false};
  auto duel = [](int status, int64_t winner) {
    Battle b;
    b.ChallengerPlayer.Id = 6;
    b.ChallengedPlayer.Id = 7;
    b.Status = status;
    b.Winner = winner;
    return b;
  };
  auto teams = [](int status, int64_t winner) {
    Battle b;
    b.ChallengerTeam.Id = 2;
    b.ChallengedTeam.Id = 1;
    b.Status = status;
    b.Winner = winner;
    return b;
  };
  struct Case {
    const char* what;
    Battle battle;
    social::Viewer viewer;
    const char* text;
    bool awaits;
  } cases[] = {
      {"challenged player, pending", duel(0, 0), agent, "En attente de votre réponse", true},
      {"challenger, pending", duel(0, 0), {6, 1, false}, "En attente de l'adversaire", false},
      {"accepted", duel(1, 0), agent, "Accepté", false},
      {"rejected", duel(2, 0), agent, "Refusé", false},
      {"won", duel(3, 7), agent, "Terminé – gagné", false},
      {"lost", duel(3, 6), agent, "Terminé – perdu", false},
      {"draw (no winner)", duel(3, 0), agent, "Terminé – égalité", false},
      {"canceled", duel(4, 0), agent, "Annulé", false},
      {"challenged team's leader", teams(0, 0), leader, "En attente de votre réponse", true},
      {"challenged team's agent", teams(0, 0), agent, "En attente du responsable d'équipe", false},
      {"team won: the team's id", teams(3, 1), agent, "Terminé – gagné", false},
      {"a stranger never answers", duel(0, 0), stranger, "En attente de l'adversaire", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(social::StatusText(c.battle, c.viewer), c.text) << c.what;
    EXPECT_EQ(social::AwaitsAnswerOf(c.battle, c.viewer), c.awaits) << c.what;
  }
}

TEST(SocialText, TimesAndPeriodsInFrench) {
  const DateTime now = DateTime::FromSecondsSinceEpoch(1'767'225'600 + 12 * 3600);  // 2026-01-01 12:00 UTC
  auto local = [](int64_t utc) {
    const DateTime t = DateTime::FromSecondsSinceEpoch(utc);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", t.Hour(), t.Minute());
    return std::string(buffer);
  };
  EXPECT_EQ(social::MessageTime("2026-01-01T09:05:00Z", now), local(1'767'225'600 + 9 * 3600 + 300));
  EXPECT_EQ(social::MessageTime("2025-12-31T11:00:00Z", now), "Hier");
  EXPECT_EQ(social::MessageTime("2025-03-05T11:00:00Z", now), "5 mars 2025");
  EXPECT_EQ(social::MessageTime("plus tard", now), "plus tard");
  EXPECT_EQ(social::Period("2026-03-02", "2026-03-09"), "du 02/03 au 08/03/2026");
  EXPECT_EQ(social::Period("2025-12-29", "2026-01-05"), "du 29/12/2025 au 04/01/2026");
  EXPECT_EQ(social::StakeText(std::nullopt), "aucune mise");
  EXPECT_EQ(social::StakeText(4), "jeton or");
  EXPECT_EQ(social::Figure(12.0), "12");
  EXPECT_EQ(social::Figure(12.5), "12,5");  // a French comma
}

class SocialPageTest : public SeededAppTest {
 protected:

  ui_PanelSocial* Panel() { return app().Loop().FindObjectOfType<ui_PanelSocial>(true); }
  // Shown, with the page's requests answered (a list read again replaces its lines).
  bool Until(const std::string& path, double limit = kNetLimit) {
    const bool ok = d().WaitUntil([&] { return d().IsVisible(path) && (!Panel() || Panel()->PendingLoads() == 0); },
                                  limit);
    d().Frames(1);
    return ok;
  }
  // As a person: the login form, the main window, then the footer's « Social » button.
  void LogInToSocial(const char* user) {
    ASSERT_TRUE(Until("LoginScreen")) << d().LastError();
    ASSERT_TRUE(d().Type("InputUsername", user));
    ASSERT_TRUE(d().Type("InputPassword", "palmares"));
    ASSERT_TRUE(d().Tap("LoginButton")) << d().LastError();
    ASSERT_TRUE(Until("MainScreen")) << d().LastError();
    ASSERT_TRUE(d().WaitUntil([&] { return !d().IsVisible("Spinner"); }, kNetLimit));
    d().Frames(2);
    if (d().IsVisible("AvatarPanel")) {
      ASSERT_TRUE(d().Tap("AvatarPanelClose")) << d().LastError();
    }
    ASSERT_TRUE(d().Tap("FooterToggle4")) << d().LastError();
    ASSERT_TRUE(d().WaitUntil([&] { return Panel() && Panel()->Subscribed(); }, 5));
    auto* snap = d().Find("PageView")->GetComponent<engine::ui::PageSnap>();
    ASSERT_TRUE(d().WaitUntil([snap] { return !snap->IsMoving(); }, 5));  // taps land where the page rests
  }
  void Push(const std::string& type, const nlohmann::json& object) {
    app().Push().Deliver({{{"type", type}, {"object", object.dump()}}, std::nullopt});
  }
  engine::ui::Text* Label(const std::string& path) {
    auto* o = d().Find(path);
    return o ? o->GetComponent<engine::ui::Text>() : nullptr;
  }
  static std::string NameOf(const char* user) {
    auto s = server_->Db().Prepare("SELECT first_name || ' ' || last_name FROM players WHERE username = ?1");
    s.Bind(1, user);
    return s.Step() ? s.Text(0) : "";
  }
  static int64_t IdOf(const char* user) {
    auto s = server_->Db().Prepare("SELECT id FROM players WHERE username = ?1");
    s.Bind(1, user);
    return s.Step() ? s.Int(0) : 0;
  }
};

TEST_F(SocialPageTest, AThreadIsReadAnsweredAndKeepsARefusedText) {
  const std::string mate = NameOf("AGENT02");
  LogInToSocial("agent01");
  // The seeded conversation with the team mate, unread and in bold.
  ASSERT_TRUE(Until("Content/Conversation3")) << d().LastError();
  ASSERT_TRUE(Label("Conversation3/NamesBox/Names"));
  EXPECT_EQ(Label("Conversation3/NamesBox/Names")->GetText(), mate);
  EXPECT_TRUE(Label("Conversation3/NamesBox/Names")->bold);
  EXPECT_TRUE(d().IsVisible("Conversation3/Unread"));

  ASSERT_TRUE(d().Tap("Content/Conversation3")) << d().LastError();
  ASSERT_TRUE(Until("Thread/ThreadArea/Messages/Viewport/Content/Message5")) << d().LastError();
  EXPECT_EQ(d().TextOf("ThreadTitle"), mate);
  // Read on opening: the line is no longer bold once the server agreed.
  ASSERT_TRUE(d().WaitUntil([&] {
    auto* names = Label("Conversation3/NamesBox/Names");
    return names && !names->bold;
  }, kNetLimit));

  // A text the server refuses stays in the field, with a French popup.
  ASSERT_TRUE(d().Type("MessageInput", "<b>gras</b>"));
  ASSERT_TRUE(d().Tap("SendButton")) << d().LastError();
  ASSERT_TRUE(Until("Popup")) << d().LastError();
  EXPECT_NE(d().TextOf("TexteInfos").value_or("").find("n'a pas pu être envoyé"), std::string::npos);
  ASSERT_TRUE(d().Tap("ButtonOK")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return !d().IsVisible("Popup"); }, 5));
  EXPECT_EQ(Panel()->threadInput->GetText(), "<b>gras</b>");

  // An accepted text empties the field and the thread reloads with it at the bottom.
  Panel()->threadInput->SetText("");
  ASSERT_TRUE(d().Type("MessageInput", "Oui, lundi !"));
  ASSERT_TRUE(d().Tap("SendButton")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] {
    return Panel()->threadInput->GetText().empty() && Panel()->OpenConversationId() == 3 &&
           d().Find("Thread/ThreadArea/Messages/Viewport/Content")->Children().size() == 2;
  }, kNetLimit)) << "the sent message never showed";

  // A pushed message of the open thread is appended as typed, tags and all.
  Push("message", {{"id", 900}, {"text", "<size=90>Super</size>"}, {"date", "2026-01-01T08:00:00Z"},
                   {"conversation", 3}, {"sender", {{"id", IdOf("AGENT02")}, {"pseudo", "G"}}}});
  ASSERT_TRUE(Until("Content/Message900/Bubble/Text")) << d().LastError();
  EXPECT_EQ(Label("Message900/Bubble/Text")->GetText(), "<size=90>Super</size>");
  EXPECT_FALSE(Label("Message900/Bubble/Text")->richText);
  // A pushed message of another conversation moves it to the top, in bold.
  ASSERT_TRUE(d().Tap("ThreadBack")) << d().LastError();
  Push("message", {{"id", 901}, {"text", "Point qualité"}, {"date", "2026-01-01T08:00:00Z"}, {"conversation", 1},
                   {"sender", {{"id", IdOf("EQUIPE01")}}}});
  ASSERT_TRUE(d().WaitUntil([&] { return !Panel()->Conversations().empty() && Panel()->Conversations()[0].Id == 1; }, 5));
  d().Frames(2);
  EXPECT_TRUE(Label("Conversation1/NamesBox/Names")->bold);
  EXPECT_EQ(Label("Conversation1/LastMessageBox/LastMessage")->GetText(), "Point qualité");

  // Another page shown: the page lets go of the events.
  ASSERT_TRUE(d().Tap("FooterToggle1")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return !Panel()->Subscribed(); }, 5));
  Push("message", {{"id", 902}, {"text", "Plus tard"}, {"conversation", 3}, {"sender", {{"id", IdOf("AGENT02")}}}});
  d().Frames(3);
  EXPECT_EQ(Panel()->Conversations()[0].Id, 1);
}

TEST_F(SocialPageTest, ADuelAwaitingTheUsersAnswerIsAcceptedAndLeavesThePill) {
  LogInToSocial("agent01");
  ASSERT_TRUE(d().Tap("TabDuels")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return Panel()->AwaitingAnswer() == 1; }, kNetLimit));
  auto* footer = app().Loop().FindObjectOfType<ui_FooterSocial>(true);
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->nbActionableNotifications, 1);
  const Battle* awaiting = nullptr;
  for (const Battle& b : Panel()->Battles())
    if (social::AwaitsAnswerOf(b, Panel()->CurrentViewer())) awaiting = &b;
  ASSERT_TRUE(awaiting);
  const std::string card = "Content/Battle" + std::to_string(awaiting->Id);
  ASSERT_TRUE(Until(card + "/Accept")) << d().LastError();
  EXPECT_EQ(d().TextOf(card + "/StatusPill/Status"), "En attente de votre réponse");
  ASSERT_TRUE(d().Tap(card + "/Accept")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return d().TextOf(card + "/StatusPill/Status") == "Accepté"; }, kNetLimit));
  EXPECT_FALSE(d().IsVisible(card + "/Accept"));
  EXPECT_EQ(footer->nbActionableNotifications, 0);
  // The finished one: decided on the server, with a French outcome and « Masquer ».
  bool finished = false;
  for (const Battle& b : Panel()->Battles()) {
    if (b.Status != static_cast<int>(e_BattleStatus::Finished)) continue;
    finished = true;
    const std::string path = "Content/Battle" + std::to_string(b.Id);
    EXPECT_EQ(d().TextOf(path + "/StatusPill/Status").value_or("").rfind("Terminé – ", 0), 0u);
    EXPECT_TRUE(d().IsVisible(path + "/Mask"));
  }
  EXPECT_TRUE(finished);
}

TEST_F(SocialPageTest, TheQuietAgentSeesWhatWillAppearAndHowToStart) {
  LogInToSocial("agent06");
  ASSERT_TRUE(Until("MessagesTab/EmptyState")) << d().LastError();
  EXPECT_EQ(d().TextOf("MessagesTab/EmptyState/EmptyText"),
            "Aucune conversation pour le moment. Écrivez à un collègue avec « Nouveau message ».");
  ASSERT_TRUE(d().Tap("TabDuels")) << d().LastError();
  ASSERT_TRUE(Until("DuelsTab/EmptyState")) << d().LastError();
  ASSERT_TRUE(d().Tap("TabDefis")) << d().LastError();
  ASSERT_TRUE(Until("DefisTab/EmptyState")) << d().LastError();
  EXPECT_FALSE(d().IsVisible("NewChallenge"));  // an agent sets no challenge
}

}  // namespace

namespace {

// What a profile card's « Écrire » and « Lancer un duel » call: page 4 comes to the front with
// the thread to that player (their conversation when there is one), or the form against them.
TEST_F(SocialPageTest, AnotherScreenOpensAThreadOrTheDuelFormOnAPlayer) {
  const std::string mate = NameOf("AGENT02");
  LogInToSocial("agent01");
  ASSERT_TRUE(Until("Content/Conversation3")) << d().LastError();
  ASSERT_TRUE(d().Tap("FooterToggle1")) << d().LastError();
  auto* snap = d().Find("PageView")->GetComponent<engine::ui::PageSnap>();
  ASSERT_TRUE(d().WaitUntil([&] { return snap->CurrentPage() == 1 && !snap->IsMoving(); }, 5));
  Panel()->DuelWith(IdOf("AGENT02"), mate);
  ASSERT_TRUE(Until("BattleForm")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return snap->CurrentPage() == ui_PanelSocial::kSocialPage && !snap->IsMoving(); }, 5));
  EXPECT_EQ(d().TextOf("OpponentName"), mate);
  EXPECT_EQ(Panel()->CurrentTab(), ui_PanelSocial::Duels);
  ASSERT_TRUE(d().Tap("CancelBattle")) << d().LastError();
  Panel()->WriteTo(IdOf("AGENT02"), mate);
  ASSERT_TRUE(Until("Thread")) << d().LastError();
  EXPECT_EQ(Panel()->OpenConversationId(), 3);  // the pair's conversation goes on
  EXPECT_EQ(Panel()->CurrentTab(), ui_PanelSocial::Messages);

  // The same from another player's profile card: « Lancer un duel » closes it for the form.
  ASSERT_TRUE(d().Tap("ThreadBack")) << d().LastError();
  ASSERT_TRUE(d().Tap("FooterToggle2")) << d().LastError();
  ASSERT_TRUE(d().WaitUntil([&] { return snap->CurrentPage() == 2 && !snap->IsMoving(); }, 5));
  auto* card = app().Loop().FindObjectOfType<ui_PopupProfile>(true);
  ASSERT_TRUE(card);
  card->Owner()->SetActive(true);
  card->Initialize(IdOf("AGENT02"));
  ASSERT_TRUE(Until("Actions/ButtonDuel")) << d().LastError();
  ASSERT_TRUE(d().Tap("Actions/ButtonDuel")) << d().LastError();
  ASSERT_TRUE(Until("BattleForm")) << d().LastError();
  EXPECT_FALSE(card->Owner()->ActiveSelf());
  EXPECT_EQ(d().TextOf("OpponentName"), mate);
  // On the user's own card there is nothing to write or challenge.
  ASSERT_TRUE(d().WaitUntil([&] { return snap->CurrentPage() == ui_PanelSocial::kSocialPage && !snap->IsMoving(); }, 5));
  ASSERT_TRUE(d().Tap("CancelBattle")) << d().LastError();
  card->Owner()->SetActive(true);
  card->Initialize(IdOf("AGENT01"));
  ASSERT_TRUE(d().WaitUntil([&] { return card->Shown() != nullptr; }, kNetLimit));
  d().Frames(2);
  EXPECT_FALSE(d().IsVisible("Actions/ButtonWrite"));
}

}  // namespace
