#pragma once
// The social page (page 4 of the main window): three tabs, « Messages », « Duels » and
// « Défis », over the server's conversations, battles and challenges.
//
// Rules:
// - Each tab's list is requested when the page is shown (OnPageChanged with page 4) and when
//   the tab is chosen; while the page is shown, the push events of PushSetUp update it live.
//   The page subscribes when shown and releases its connections when another page is shown,
//   on deactivation and on destruction.
// - An answer to a request made before a newer one of the same list, or after the page was
//   left for another conversation, is dropped.
// - Every failure shows a French popup; what the user typed stays in its field until the
//   server accepted it.
// - Texts typed by users are shown in labels that do not read rich-text tags.
// - The number of battles awaiting the user's answer is handed to the footer's pill by its
//   change (AddActionableNotification), each time the battles are read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/http_types.h"
#include "client/data/scope_entity.h"
#include "client/data/social_records.h"
#include "client/performance/ui_date_selector.h"
#include "client/performance/ui_search_popup.h"
#include "client/shell/push_set_up.h"
#include "client/shell/ui_footer_social.h"
#include "client/social/social_text.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"



class ui_PanelSocial : public engine::Component {
  ENGINE_COMPONENT(ui_PanelSocial)
 public:
  static constexpr int kSocialPage = 4;
  enum Tab { Messages = 0, Duels = 1, Defis = 2 };

  // Configured.
  engine::Ref<PushSetUp> pushSetUp;
  engine::Ref<ui_FooterSocial> footerSocial;
  engine::Ref<ui_SearchPopup> searchPopup;
  engine::Ref<engine::ui::PageSnap> pageSnap;  // the main page view, to show page 4 from elsewhere
  std::vector<engine::Ref<engine::ui::Toggle>> tabToggles;  // by Tab
  std::vector<engine::Ref<engine::SceneObject>> tabRoots;   // by Tab
  // Messages.
  engine::Ref<engine::SceneObject> conversationList;  // a vertical list's content
  engine::Ref<engine::ui::ScrollRect> conversationScroll;
  engine::Ref<engine::SceneObject> conversationsEmpty;
  engine::Ref<engine::SceneObject> thread;  // the open conversation, over the tab
  engine::Ref<engine::ui::Text> threadTitle;
  engine::Ref<engine::SceneObject> threadList;
  engine::Ref<engine::ui::ScrollRect> threadScroll;
  engine::Ref<engine::SceneObject> threadInputRow;
  engine::Ref<engine::SceneObject> threadReadOnly;
  engine::Ref<engine::SceneObject> threadDelete;
  engine::Ref<engine::ui::InputField> threadInput;
  // Duels.
  engine::Ref<engine::SceneObject> battleList;
  engine::Ref<engine::SceneObject> battlesEmpty;
  engine::Ref<engine::SceneObject> battleForm;
  engine::Ref<engine::ui::Text> battleOpponent;
  engine::Ref<engine::SceneObject> battleTeamRow;  // shown to team leaders
  engine::Ref<engine::ui::Toggle> battleTeam;
  engine::Ref<engine::ui::Dropdown> battleGauge;
  engine::Ref<ui_DateSelector> battleDates;
  std::vector<engine::Ref<engine::ui::Toggle>> battleStakes;  // token 0–4, then « Aucune »
  // Défis.
  engine::Ref<engine::SceneObject> challengeList;
  engine::Ref<engine::SceneObject> challengesEmpty;
  engine::Ref<engine::SceneObject> newChallengeButton;  // shown to managers
  engine::Ref<engine::SceneObject> challengeForm;
  engine::Ref<engine::ui::Text> challengeTarget;
  engine::Ref<engine::ui::InputField> challengeName, challengeObjective, challengeCoins, challengeReward;
  std::vector<engine::Ref<engine::ui::Toggle>> challengeGauges;  // the first gauges of GaugeList
  engine::Ref<ui_DateSelector> challengeDates;

  // From another screen (a profile card's « Écrire » / « Lancer un duel »): page 4 is shown
  // with a thread to that player, or the new-duel form against them.
  void WriteTo(int64_t playerId, const std::string& name);
  void DuelWith(int64_t playerId, const std::string& name);

  // The page view's page changed (shown: subscribe and load; left: release).
  void OnPageChanged(int page);
  void ShowTab(int tab);
  int CurrentTab() const { return tab_; }
  bool Subscribed() const { return subscribed_; }

  void LoadConversations();
  void LoadMoreConversations();
  void OpenConversation(int conversationId);
  // A thread with no conversation yet, to the recipient picked in the search popup.
  void OpenNewConversation(int64_t recipientId, e_ScopeEntity entity, const std::string& name);
  void OpenNewMessageSearch();
  void SendMessage();
  void AskDeleteConversation();
  void CloseThread();

  void LoadBattles();
  void AnswerBattle(int battleId, e_BattleStatus status, bool team);
  void MaskBattle(int battleId, bool team);
  void OpenBattleForm(std::optional<int64_t> opponentId = std::nullopt, const std::string& opponentName = "");
  void ChooseOpponent();
  void CreateBattle();

  void LoadChallenges();
  void MaskChallenge(int64_t challengeId);
  void OpenChallengeForm();
  void CreateChallenge();

  // The push events while the page is shown.
  void OnMessagePushed(const Message& message);
  void OnBattlePushed(const Battle& battle);
  void OnChallengePushed(const Challenge& challenge);

  const std::vector<Conversation>& Conversations() const { return conversations_; }
  const std::vector<Battle>& Battles() const { return battles_; }
  const std::vector<Challenge>& Challenges() const { return challenges_; }
  int OpenConversationId() const { return openConversation_; }
  int AwaitingAnswer() const { return awaiting_; }
  // List and thread requests sent and not answered yet (tests wait for 0 before a tap).
  int PendingLoads() const { return pendingLoads_; }
  social::Viewer CurrentViewer() const;

 protected:
  void OnDeactivate() override { Release(); }
  void OnDestroyed() override { Release(); }

 private:
  void Subscribe();
  void Release();
  void RenderConversations();
  void RenderThread();
  void RenderBattles();
  void RenderChallenges();
  void ReloadThread();
  void MarkRead(int conversationId);
  void UpdateAwaiting();
  void Failure(const std::string& what, const HttpResponse* response);
  void OnSearchResult(int64_t id, e_ScopeEntity entity, const std::string& name);

  int tab_ = Messages;
  bool subscribed_ = false;
  engine::ScopedConnection messageConnection_, battleConnection_, challengeConnection_, searchConnection_;

  std::vector<Conversation> conversations_;
  std::optional<std::string> nextConversations_;
  std::vector<Message> messages_;
  int openConversation_ = 0;  // 0: none, or a new conversation not created yet
  struct Recipient {
    int64_t id = 0;
    e_ScopeEntity entity = e_ScopeEntity::player;
  };
  std::optional<Recipient> recipient_;
  bool readOnly_ = false;
  int pendingLoads_ = 0;
  int conversationsRequest_ = 0, threadRequest_ = 0, battlesRequest_ = 0, challengesRequest_ = 0;

  std::vector<Battle> battles_;
  int awaiting_ = 0;
  std::optional<Recipient> opponent_;
  std::string battleStart_, battleEnd_, challengeStart_, challengeEnd_;

  enum class SearchPurpose { Message, Opponent };
  SearchPurpose searchPurpose_ = SearchPurpose::Message;
  std::vector<int64_t> battleGaugeIds_;
  std::vector<Challenge> challenges_;
  std::vector<int64_t> challengeGaugeIds_;
  std::optional<Recipient> challengeTargetEntity_;
};
