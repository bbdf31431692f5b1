// The social page: tabs, push subscription, and the « Messages » tab.
#include "client/social/ui_panel_social.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "client/data/data_handler.h"
#include "client/performance/ui_search_popup.h"
#include "client/shell/push_set_up.h"
#include "client/shell/ui_footer_social.h"
#include "client/social/social_rows.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "engine/core/frame_task.h"
#include "engine/core/log.h"

namespace {

// The reference is held by value and tested after the wait, because the scroll view may be
// destroyed in the meantime. Position 0 is the bottom, where the newest message stands.
engine::FrameTask ScrollToEnd(engine::Ref<engine::ui::ScrollRect> scroll) {
  auto end = engine::EndOfFrame();  // after the layout pass has sized the new lines
  co_await end;
  if (scroll) scroll->SetVerticalNormalizedPosition(0);
}

// Strips spaces, tabs and line breaks at both ends but keeps inner ones: " a b \n" has a = 1 and b
// = 3, so substr(1, 3) returns "a b". A blank text gives "", which SendMessage refuses.
std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

}  // namespace

// ---- page and tabs ----

void ui_PanelSocial::OnPageChanged(int page) {
  // Leaving the page drops the push connections; coming back makes them again and reads the lists
  // anew, which covers pushes missed in between.
  if (page != kSocialPage) {
    Release();
    return;
  }
  Subscribe();
  if (footerSocial) footerSocial->ClearNotificationsPill();
  // Every tab is read when the page is shown: the duels feed the pill's waiting answers.
  LoadConversations();
  if (thread && thread->ActiveSelf()) ReloadThread();
  LoadBattles();
  LoadChallenges();
  // Passing the current tab refreshes the toggles and roots without a second load, since ShowTab
  // loads only on a change.
  ShowTab(tab_);
}

// Brings the social page forward when another is shown, then opens the thread. The search for an
// existing pair runs on conversations_ as it stands at that moment, without waiting for a load.
void ui_PanelSocial::WriteTo(int64_t playerId, const std::string& name) {
  if (pageSnap && pageSnap->CurrentPage() != kSocialPage) pageSnap->SetPage(kSocialPage, true);
  ShowTab(Messages);
  OpenNewConversation(playerId, e_ScopeEntity::player, name);
}

void ui_PanelSocial::DuelWith(int64_t playerId, const std::string& name) {
  if (pageSnap && pageSnap->CurrentPage() != kSocialPage) pageSnap->SetPage(kSocialPage, true);
  CloseThread();
  ShowTab(Duels);
  OpenBattleForm(playerId, name);
}

void ui_PanelSocial::ShowTab(int tab) {
  const bool changed = tab != tab_;
  tab_ = std::clamp(tab, 0, 2);
  for (size_t i = 0; i < tabToggles.size(); ++i)
    if (tabToggles[i]) tabToggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == tab_);
  for (size_t i = 0; i < tabRoots.size(); ++i)
    if (tabRoots[i]) tabRoots[i]->SetActive(static_cast<int>(i) == tab_);
  if (!changed) return;
  if (tab_ == Messages) LoadConversations();
  if (tab_ == Duels) LoadBattles();
  if (tab_ == Defis) LoadChallenges();
}

void ui_PanelSocial::Subscribe() {
  // The flag keeps a repeated page show from connecting the handlers twice, which would handle
  // each push twice. It stays false while pushSetUp is missing, so a later call can still connect.
  if (subscribed_ || !pushSetUp) return;
  subscribed_ = true;
  // These handlers hold a bare this, unlike the checked self of the requests, so the connections
  // must not outlive the panel.
  messageConnection_ = pushSetUp->onMessageRecieved.Connect([this](const Message& m) { OnMessagePushed(m); });
  battleConnection_ = pushSetUp->onBattleRecieved.Connect([this](const Battle& b) { OnBattlePushed(b); });
  challengeConnection_ = pushSetUp->onChallengeRecieved.Connect([this](const Challenge& c) { OnChallengePushed(c); });
}

// Clearing subscribed_ lets the next Subscribe connect again. A pending search choice is dropped
// too, but requests under way are not cancelled: their answers still arrive and pass their own
// checks.
void ui_PanelSocial::Release() {
  subscribed_ = false;
  messageConnection_.Disconnect();
  battleConnection_.Disconnect();
  challengeConnection_.Disconnect();
  searchConnection_.Disconnect();
}

// Without a data handler or a loaded user, the ids stay 0 and teamLeader false, so callers always
// get a usable value and need no null check.
social::Viewer ui_PanelSocial::CurrentViewer() const {
  social::Viewer v;
  DataHandler* data = DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  if (!me) return v;
  v.playerId = me->Id;
  v.teamId = me->Team;
  auto team = data->LoadTeamMe();
  v.teamLeader = team && team->Owner.Id == me->Id;
  return v;
}

// Shows what failed with a likely reason, and logs it. A null response or status code 0 counts as
// no answer from the server; otherwise the body is searched for a reason.
void ui_PanelSocial::Failure(const std::string& what, const HttpResponse* response) {
  std::string infos = what;
  if (!response || response->statusCode == 0) {
    infos += "\nLe serveur ne répond pas : vérifiez votre connexion et réessayez.";
  } else {
    // The server's reason, when it gives one ({"detail": …} or {"field": ["…"]}).
    auto body = nlohmann::json::parse(response->body, nullptr, false);
    // The parse above does not throw: a body that is not JSON becomes a discarded value, fails
    // is_object and leaves detail empty, so the generic advice is shown.
    std::string detail;
    if (body.is_object()) {
      if (body.contains("detail") && body["detail"].is_string()) {
        detail = body["detail"].get<std::string>();
      } else {
        // With several field errors the last one read wins: {"age": ["A"], "name": ["B"]} shows B.
        for (const auto& [key, value] : body.items())
          if (value.is_array() && !value.empty() && value[0].is_string()) detail = value[0].get<std::string>();
      }
    }
    infos += "\n" + (detail.empty() ? "Réessayez dans un instant." : detail);
  }
  engine::Log::Warning("Social : " + what + " (" + std::to_string(response ? response->statusCode : 0) + ")");
  if (auto* popup = PopupHandler::Instance()) popup->DisplayPopup(e_PopupType::Ok, "Une erreur est survenue", infos);
}

// ---- conversations ----

void ui_PanelSocial::LoadConversations() {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  // First-page and next-page requests draw from this one counter, and an answer whose number is no
  // longer the latest is dropped. If request 4 is followed by 5, the answer to 4 changes nothing
  // even when it arrives last, so an old page is not appended to a reloaded list.
  const int serial = ++conversationsRequest_;
  ++pendingLoads_;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestConversations([self, serial](std::shared_ptr<ConversationGroup> group, HttpResponse* response) {
    // Counted down before the checks, so that a dropped or failed answer still balances its
    // increment.
    if (self) --self->pendingLoads_;
    if (!self || serial != self->conversationsRequest_) return;
    if (!group) {
      self->Failure("Les conversations n'ont pas pu être chargées.", response);
      return;
    }
    // Replaces the whole list, pages added by LoadMoreConversations included; paging starts again
    // from this answer's Next.
    self->conversations_ = std::move(group->ConversationList);
    self->nextConversations_ = group->Next;
    self->RenderConversations();
  });
}

void ui_PanelSocial::LoadMoreConversations() {
  DataHandler* data = DataHandler::Instance();
  if (!data || !nextConversations_) return;
  const int serial = ++conversationsRequest_;
  ++pendingLoads_;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestConversationsPage(*nextConversations_, [self, serial](std::shared_ptr<ConversationGroup> group,
                                                                     HttpResponse* response) {
    if (self) --self->pendingLoads_;
    if (!self || serial != self->conversationsRequest_) return;
    if (!group) {
      self->Failure("La suite des conversations n'a pas pu être chargée.", response);
      return;
    }
    for (Conversation& c : group->ConversationList) {
      // A conversation already held, for instance one moved to the front by a push, can come again
      // in a later page. It is skipped by id and the held copy stays.
      const bool known = std::any_of(self->conversations_.begin(), self->conversations_.end(),
                                     [&](const Conversation& k) { return k.Id == c.Id; });
      if (!known) self->conversations_.push_back(std::move(c));
    }
    self->nextConversations_ = group->Next;
    self->RenderConversations();
  });
}

void ui_PanelSocial::RenderConversations() {
  if (!conversationList) return;
  social::ClearList(conversationList.Get());
  const social::Viewer viewer = CurrentViewer();
  const DateTime now = DateTime::Now();
  engine::Ref<ui_PanelSocial> self(this);
  for (const Conversation& c : conversations_) {
    // The row keeps the id, not a reference: conversations_ is replaced and reordered while rows
    // exist, and OpenConversation looks the id up again.
    const int id = c.Id;
    social::ConversationRow(conversationList.Get(), c, viewer.playerId, now, [self, id] {
      if (self) self->OpenConversation(id);
    });
  }
  if (nextConversations_) {
    social::ListButton(conversationList.Get(), "MoreConversations", "Voir plus de conversations", [self] {
      if (self) self->LoadMoreConversations();
    });
  }
  if (conversationsEmpty) conversationsEmpty->SetActive(conversations_.empty());
}

void ui_PanelSocial::OpenConversation(int conversationId) {
  auto it = std::find_if(conversations_.begin(), conversations_.end(),
                         [&](const Conversation& c) { return c.Id == conversationId; });
  if (it == conversations_.end()) return;
  const social::Viewer viewer = CurrentViewer();
  openConversation_ = conversationId;
  readOnly_ = it->ReadOnly;
  // Replies go to the other player of a pair, or to the user's team for a team conversation.
  recipient_.reset();
  const Participant* other = social::FirstOther(*it, viewer.playerId);
  // Two participants at most, one of them not the user, make a pair. With three participants and a
  // viewer in team 7, replies go to team 7; without a team the recipient stays empty and
  // SendMessage stops.
  if (it->ParticipantList.size() <= 2 && other) {
    recipient_ = Recipient{other->Id, e_ScopeEntity::player};
  } else if (viewer.teamId != 0) {
    recipient_ = Recipient{viewer.teamId, e_ScopeEntity::team};
  }
  if (threadTitle) threadTitle->SetText(social::OthersOf(*it, viewer.playerId));
  if (thread) thread->SetActive(true);
  if (threadInputRow) threadInputRow->SetActive(!readOnly_);
  if (threadReadOnly) threadReadOnly->SetActive(readOnly_);
  if (threadDelete) threadDelete->SetActive(true);
  // The former thread's messages are cleared at once, so they do not stand under the new title
  // while ReloadThread waits for its answer.
  messages_.clear();
  RenderThread();
  ReloadThread();
  MarkRead(conversationId);
}

void ui_PanelSocial::OpenNewConversation(int64_t recipientId, e_ScopeEntity entity, const std::string& name) {
  const social::Viewer viewer = CurrentViewer();
  if (entity == e_ScopeEntity::player) {
    // A pair already talking goes on in its conversation.
    for (const Conversation& c : conversations_) {
      if (c.ParticipantList.size() != 2) continue;
      const Participant* other = social::FirstOther(c, viewer.playerId);
      if (other && other->Id == recipientId) {
        OpenConversation(c.Id);
        return;
      }
    }
  }
  // Id 0 stands for a conversation that does not exist yet: ReloadThread and AskDeleteConversation
  // do nothing with it, and late answers for the former thread no longer match. SendMessage takes
  // the real id from its response.
  openConversation_ = 0;
  readOnly_ = false;
  recipient_ = Recipient{recipientId, entity};
  messages_.clear();
  if (threadTitle) threadTitle->SetText(name);
  if (thread) thread->SetActive(true);
  if (threadInputRow) threadInputRow->SetActive(true);
  if (threadReadOnly) threadReadOnly->SetActive(false);
  if (threadDelete) threadDelete->SetActive(false);
  if (threadInput) threadInput->SetText("");
  RenderThread();
}

void ui_PanelSocial::OpenNewMessageSearch() {
  if (!searchPopup) return;
  DataHandler* data = DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  const int role = me ? me->Role : 1;
  // Players for everyone; a manager also their own team, unit or centre.
  const e_ScopeEntity top = role >= 4 ? e_ScopeEntity::center
                            : role == 3 ? e_ScopeEntity::unit
                            : role == 2 ? e_ScopeEntity::team
                                        : e_ScopeEntity::player;
  // OnSearchResult reads this to tell a message recipient from a battle opponent, as both choices
  // arrive through it.
  searchPurpose_ = SearchPurpose::Message;
  engine::Ref<ui_PanelSocial> self(this);
  searchConnection_ = searchPopup->onResultSelected.Connect([self](int64_t id, e_ScopeEntity e, const std::string& n) {
    if (self) self->OnSearchResult(id, e, n);
  });
  searchPopup->Owner()->SetActive(true);
  searchPopup->Initialize(e_ScopeEntity::player, top);
  // The level shown already: its default list (the user's team mates first) is not shown by itself.
  if (searchPopup->currentEntity == e_ScopeEntity::player) searchPopup->DisplayDefaultResult();
}

void ui_PanelSocial::OnSearchResult(int64_t id, e_ScopeEntity entity, const std::string& name) {
  searchConnection_.Disconnect();
  if (searchPurpose_ == SearchPurpose::Message) {
    OpenNewConversation(id, entity, name);
    return;
  }
  opponent_ = Recipient{id, entity};
  if (battleOpponent) battleOpponent->SetText(name);
}

void ui_PanelSocial::ReloadThread() {
  DataHandler* data = DataHandler::Instance();
  if (!data || openConversation_ == 0) return;
  const int serial = ++threadRequest_;
  ++pendingLoads_;
  const int id = openConversation_;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestMessages({id}, [self, serial, id](std::shared_ptr<MessagesGroup> group, HttpResponse* response) {
    if (self) --self->pendingLoads_;
    // The serial drops an older reload of the same thread. The id drops an answer for a thread
    // left meanwhile, which the serial alone would miss, as OpenNewConversation changes the id
    // without touching the counter.
    if (!self || serial != self->threadRequest_ || id != self->openConversation_) return;
    if (!group) {
      self->Failure("Les messages n'ont pas pu être chargés.", response);
      return;
    }
    self->messages_ = std::move(group->MessageList);
    std::sort(self->messages_.begin(), self->messages_.end(),
              [](const Message& a, const Message& b) { return a.Id < b.Id; });  // oldest at the top
    self->RenderThread();
  });
}

void ui_PanelSocial::RenderThread() {
  if (!threadList) return;
  social::ClearList(threadList.Get());
  const int64_t me = CurrentViewer().playerId;
  const DateTime now = DateTime::Now();
  for (const Message& m : messages_) social::MessageBubble(threadList.Get(), m, m.Sender.Id == me, now);
  // Each rebuild starts the scroll again, so a redraw brings the reader back to the last message.
  if (threadScroll) StartTask(ScrollToEnd(threadScroll));
}

void ui_PanelSocial::MarkRead(int conversationId) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestReadConversation(conversationId, [self, conversationId](HttpResponse* response) {
    if (!self) return;
    if (!response || !response->IsSuccess()) {
      engine::Log::Warning("Social : conversation " + std::to_string(conversationId) + " not marked read");
      return;
    }
    // The local copy changes only after the server's success. If the conversation has left the
    // list by then, nothing matches; a failure is logged without a popup.
    for (Conversation& c : self->conversations_)
      if (c.Id == conversationId) c.Read = true;
    self->RenderConversations();
  });
}

void ui_PanelSocial::SendMessage() {
  DataHandler* data = DataHandler::Instance();
  if (!data || !threadInput || readOnly_) return;
  const std::string text = Trimmed(threadInput->GetText());
  if (text.empty()) {
    if (auto* popup = PopupHandler::Instance())
      popup->DisplayPopup(e_PopupType::Ok, "Message vide", "Écrivez votre message avant de l'envoyer.");
    return;
  }
  if (!recipient_) return;
  // Matched by the step down that opens the answer, ahead of the self check, so the spinner count
  // balances even when the panel is gone.
  LoadingSpinHandler::Step(+1);
  engine::Ref<ui_PanelSocial> self(this);
  data->RequestSendMessage(static_cast<int>(recipient_->id), text, recipient_->entity, [self](HttpResponse* response) {
    LoadingSpinHandler::Step(-1);
    if (!self) return;
    if (!response || !response->IsSuccess()) {
      self->Failure("Le message n'a pas pu être envoyé.", response);  // the text stays in the field
      return;
    }
    if (self->threadInput) self->threadInput->SetText("");
    // A first message created the conversation: the thread follows it from now on.
    auto body = nlohmann::json::parse(response->body, nullptr, false);
    if (body.is_object() && body.contains("conversation") && body["conversation"].is_number_integer())
      self->openConversation_ = body["conversation"].get<int>();
    if (self->threadDelete) self->threadDelete->SetActive(self->openConversation_ != 0);
    // Must follow the id update: for a first message the id was 0, and ReloadThread returns at
    // once on 0.
    self->ReloadThread();
    self->LoadConversations();
  });
}

void ui_PanelSocial::AskDeleteConversation() {
  auto* popup = PopupHandler::Instance();
  if (!popup || openConversation_ == 0) return;
  // Taken now because openConversation_ can change while the confirmation is shown; the request
  // must concern the conversation the user was asked about.
  const int id = openConversation_;
  engine::Ref<ui_PanelSocial> self(this);
  popup->DisplayPopup(
      e_PopupType::ValidateCancel, "Supprimer la conversation ?",
      "Elle disparaît de votre liste ; vos correspondants la gardent. Un nouveau message la fera revenir.",
      [self, id] {
        DataHandler* data = DataHandler::Instance();
        if (!self || !data) return;
        LoadingSpinHandler::Step(+1);
        data->RequestDeleteConversation(id, [self](HttpResponse* response) {
          LoadingSpinHandler::Step(-1);
          if (!self) return;
          if (!response || !response->IsSuccess()) {
            self->Failure("La conversation n'a pas pu être supprimée.", response);
            return;
          }
          self->CloseThread();
          self->LoadConversations();
        });
      });
}

void ui_PanelSocial::CloseThread() {
  if (thread) thread->SetActive(false);
  // With id 0 and no recipient, reloading, deleting and sending do nothing until a thread is
  // opened again.
  openConversation_ = 0;
  recipient_.reset();
  messages_.clear();
  ++threadRequest_;  // an answer still on its way is dropped
}

void ui_PanelSocial::OnMessagePushed(const Message& message) {
  if (thread && thread->ActiveSelf() && message.Conversation == openConversation_) {
    // A message can come both in a reload and as a push; comparing ids keeps it from showing
    // twice.
    const bool known = std::any_of(messages_.begin(), messages_.end(), [&](const Message& m) { return m.Id == message.Id; });
    if (!known) {
      messages_.push_back(message);
      RenderThread();
    }
    MarkRead(message.Conversation);
  }
  auto it = std::find_if(conversations_.begin(), conversations_.end(),
                         [&](const Conversation& c) { return c.Id == message.Conversation; });
  if (it == conversations_.end()) {
    LoadConversations();  // a new conversation: read the list again
    return;
  }
  // Moved out before the erase, which destroys the element and invalidates the iterator. It goes
  // back in at the front, so the list leads with the conversation that just received a message.
  Conversation moved = std::move(*it);
  conversations_.erase(it);
  moved.LastMessage = message;
  moved.Read = message.Conversation == openConversation_ && thread && thread->ActiveSelf();
  conversations_.insert(conversations_.begin(), std::move(moved));
  RenderConversations();
}
