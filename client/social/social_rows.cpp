/*
 * Builds the rows and cards of the social lists from data objects: conversations, message bubbles,
 * duels, challenges and plain buttons. Each builder adds a row of a height decided beforehand to
 * the given list, fills it with boxes placed by offsets, and returns it. Nothing is updated in
 * place: to show changed data, the caller empties the list with ClearList and builds again. Taps
 * go to the callbacks received, so no code here changes the data.
 */
#include "client/social/social_rows.h"

#include <algorithm>

#include "client/data/data_handler.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/media/ui_loading_image.h"
#include "client/performance/perf_widgets.h"
#include "engine/scene/loop.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"

using engine::ui::Color;
using engine::ui::TextAnchor;
using scene::Palette;
using ts = scene::TypeSize;

namespace social {

namespace {

engine::ui::Transform* Box(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h) {
  return scene::TopLeftBox(name, parent, x, top, w, h);
}

engine::ui::Text* BoxText(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                          const std::string& text, float size, Color color, bool bold = false, bool user = false) {
  auto* box = Box(parent, name, x, top, w, h);
  auto* label = scene::AddText(box->Owner(), text, size, color, bold);
  label->raycastTarget = false;
  label->richText = !user;
  return label;
}

// A one-line user text cut at its box's edge.
engine::ui::Text* ClippedText(engine::SceneObject* parent, const std::string& name, float x, float top, float w,
                              float h, const std::string& text, float size, Color color, bool bold) {
  // The mask sits on an outer box and the label inside it: with wrapping off the line may run past
  // the box, and the mask cuts it there. The label keeps the plain name, the box takes the suffix
  // Box.
  auto* box = Box(parent, name + "Box", x, top, w, h);
  box->Owner()->AddComponent<engine::ui::RectMask>();
  auto* label = scene::Label(name, box->Owner(), text, size, color, bold);
  label->raycastTarget = false;
  label->richText = false;
  label->wrap = false;
  return label;
}

engine::ui::Button* SmallButton(engine::SceneObject* parent, const std::string& name, const std::string& caption,
                                float x, float top, float w, scene::ButtonStyle style, std::function<void()> onClick) {
  auto* box = Box(parent, name, x, top, w, 88);
  auto* button = scene::MakeButton(box->Owner(), caption, style);
  button->onClick.AddListener(std::move(onClick));
  return button;
}

void Picture(engine::SceneObject* parent, const std::string& url, float x, float top, float size) {
  auto* box = Box(parent, "Picture", x, top, size, size);
  auto* image = scene::AddImage(box->Owner(), Color::White());
  image->sprite = scene::Sprites().softDisc;
  image->preserveAspect = true;
  image->raycastTarget = false;
  // The disc is the placeholder, and it is all that is shown when there is no address, since no
  // loader is then added.
  if (url.empty()) return;
  auto* loading = box->Owner()->AddComponent<ui_LoadingImage>();
  loading->image = image;
  loading->defaultSprite = scene::Sprites().softDisc;
  DataHandler* data = DataHandler::Instance();
  // A prefix test: an address starting with http is used as it is, others are joined to the media
  // base. While the data handler or its Url is missing, a relative one is passed on unchanged.
  const bool absolute = url.rfind("http", 0) == 0;
  loading->SetUrl(absolute || !data || !data->Url ? url : data->Url->mediaUrl + url);
  loading->ShowImage();
}

// Lines a text needs in a box of `width` at `size` (an estimate: a glyph is about half the size wide).
int LinesFor(const std::string& text, float width, float size) {
  size_t chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  // With width 660 and size 40 a glyph counts for 20, which gives 33 a line. The minimum of 1
  // covers a box narrower than one glyph.
  const size_t perLine = std::max<size_t>(1, static_cast<size_t>(width / (size * 0.5f)));
  int lines = 1;
  size_t inLine = 0;
  // Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) is passed over, so é counts
  // once. At 33 a line, 70 characters give 33 + 33 + 4, hence 3 lines; the character that
  // overflows is already the first of the new line, so inLine restarts at 1. Breaks between words
  // aren't considered, and an empty text still gets one line.
  for (unsigned char c : text) {
    if (c == '\n') {
      ++lines;
      inLine = 0;
    } else if ((c & 0xC0) != 0x80 && ++inLine > perLine) {
      ++lines;
      inLine = 1;
    }
  }
  (void)chars;
  return lines;
}

}  // namespace

engine::ui::Text* UserLabel(engine::SceneObject* parent, const std::string& name, const std::string& text, float size,
                            Color color, bool bold) {
  auto* label = scene::Label(name, parent, text, size, color, bold);
  label->richText = false;
  return label;
}

// Live children are gathered first, as destroying one while walking Children() could change the
// list under the loop. They are destroyed at once, so rows added right after don't share the list
// with old ones. Without a current loop nothing is removed.
void ClearList(engine::SceneObject* list) {
  if (!list) return;
  engine::Loop* loop = engine::Loop::Current();
  std::vector<engine::SceneObject*> rows;
  for (auto& child : list->Children())
    if (child->IsLive()) rows.push_back(child.get());
  for (auto* r : rows)
    if (loop) loop->DestroyNow(r);
}

engine::SceneObject* ConversationRow(engine::SceneObject* list, const Conversation& conversation, int64_t me,
                                     const DateTime& now, std::function<void()> onOpen) {
  auto* row = perfui::LayoutChild(list, "Conversation" + std::to_string(conversation.Id), 168)->Owner();
  auto* bg = scene::AddPanel(row, Palette::Surface);
  auto* button = row->AddComponent<engine::ui::Button>();
  button->targetGraphic = bg;
  button->onClick.AddListener(std::move(onOpen));
  const Participant* other = FirstOther(conversation, me);
  Picture(row, other ? other->AvatarThumbnail : std::string(), 24, 24, 120);
  const bool unread = !conversation.Read;
  std::string names = OthersOf(conversation, me);
  ClippedText(row, "Names", 168, 22, 600, 60, names, ts::Body, Palette::Text, unread);
  std::string last, time;
  if (conversation.LastMessage) {
    last = conversation.LastMessage->Text;
    // The preview is a single clipped line, so line breaks in the message become spaces.
    std::replace(last.begin(), last.end(), '\n', ' ');
    if (conversation.LastMessage->Sender.Id == me) last = "Vous : " + last;
    time = MessageTime(conversation.LastMessage->Date, now);
  }
  // A read-only conversation has a badge at the lower right, from 102 to 146 down the 168 row,
  // level with this text at 90 to 146; the text is narrowed to 600 to keep clear of it.
  ClippedText(row, "LastMessage", 168, 90, conversation.ReadOnly ? 600 : 800, 56, last, ts::Small + 2,
              unread ? Palette::Text : Palette::TextMuted, unread);
  auto* timeBox = engine::ui::CreateUiObject("Time", row);
  timeBox->SetAnchors({1, 1}, {1, 1});
  timeBox->SetPivot({1, 1});
  timeBox->SetSizeDelta({200, 56});
  timeBox->SetAnchoredPosition({-28, -26});
  auto* timeText = scene::AddText(timeBox->Owner(), time, ts::Small, unread ? Palette::Accent : Palette::TextMuted,
                                  unread, TextAnchor::MiddleRight);
  timeText->raycastTarget = false;
  if (conversation.ReadOnly) {
    auto* badge = engine::ui::CreateUiObject("ReadOnlyBadge", row);
    badge->SetAnchors({1, 0}, {1, 0});
    badge->SetPivot({1, 0});
    badge->SetSizeDelta({200, 44});
    badge->SetAnchoredPosition({-28, 22});
    scene::AddPill(badge->Owner(), Palette::InputFill)->raycastTarget = false;
    scene::Label("Text", badge->Owner(), "Annonce", ts::Small - 4, Palette::TextMuted, true, TextAnchor::MiddleCenter)
        ->raycastTarget = false;
  }
  if (unread) {
    auto* dot = engine::ui::CreateUiObject("Unread", row);
    dot->SetAnchors({0, 1}, {0, 1});
    dot->SetPivot({0.5f, 0.5f});
    dot->SetSizeDelta({30, 30});
    dot->SetAnchoredPosition({132, -38});
    auto* d = scene::AddImage(dot->Owner(), Palette::Accent);
    d->sprite = scene::Sprites().disc;
    d->raycastTarget = false;
  }
  return row;
}

engine::SceneObject* MessageBubble(engine::SceneObject* list, const Message& message, bool mine, const DateTime& now) {
  constexpr float kTextWidth = 660;
  // The row's height must be known when it is created, so it is worked out from an estimated line
  // count. For two lines at size 40 the text takes 2 × 40 × 1.3 = 104, and with the sender's line
  // the row is 104 + 48 + 90 = 242.
  const int lines = LinesFor(message.Text, kTextWidth, ts::Body);
  const float textHeight = lines * ts::Body * 1.3f;
  const float header = mine ? 0 : 48;
  const float height = textHeight + header + 90;
  auto* row = perfui::LayoutChild(list, "Message" + std::to_string(message.Id), height)->Owner();
  auto* bubble = engine::ui::CreateUiObject("Bubble", row);
  // Own messages hang on the right edge, others on the left: anchor and pivot move together, and
  // the offset of 8 points inwards. Vertically the bubble stretches with the row.
  bubble->SetAnchors({mine ? 1.f : 0.f, 0}, {mine ? 1.f : 0.f, 1});
  bubble->SetPivot({mine ? 1.f : 0.f, 0.5f});
  bubble->SetSizeDelta({kTextWidth + 60, 0});
  bubble->SetAnchoredPosition({mine ? -8.f : 8.f, 0});
  scene::AddPanel(bubble->Owner(), mine ? Palette::AccentSoft : Palette::Surface)->raycastTarget = false;
  if (!mine) {
    BoxText(bubble->Owner(), "Sender", 30, 18, kTextWidth, 44, NameOf(message.Sender), ts::Small, Palette::Primary,
            true, true);
  }
  BoxText(bubble->Owner(), "Text", 30, 18 + header, kTextWidth, textHeight, message.Text, ts::Body, Palette::Text,
          false, true)->lineSpacing = 1.1f;
  auto* time = BoxText(bubble->Owner(), "Time", 30, 26 + header + textHeight, kTextWidth, 40,
                       MessageTime(message.Date, now), ts::Small - 4, Palette::TextMuted);
  time->alignment = TextAnchor::MiddleRight;
  return row;
}

engine::SceneObject* BattleCard(engine::SceneObject* list, const Battle& battle, const Viewer& viewer,
                                const BattleActions& actions) {
  // A card without any action is 100 lower, as the button line at 304 isn't needed. The band
  // follows, 372 or 272 high, leaving 24 above and below.
  const bool anyButton = actions.accept || actions.reject || actions.cancel || actions.mask;
  auto* card = perfui::LayoutChild(list, "Battle" + std::to_string(battle.Id), anyButton ? 420 : 320)->Owner();
  scene::AddPanel(card, Palette::Surface)->raycastTarget = false;
  const bool team = IsTeamBattle(battle);
  // The stake's colour as a band on the left.
  static const Color stakes[] = {Color::FromBytes(0x4C, 0xAF, 0x50), Color::FromBytes(0x3D, 0x7E, 0xD8),
                                 Palette::TokenRed, Palette::TokenPurple, Palette::TokenGold};
  auto* band = Box(card, "StakeBand", 0, 24, 14, anyButton ? 372 : 272);
  // Guards the index into stakes, which has five colours. An absent or unknown token gets the
  // neutral band and muted text.
  const bool staked = battle.Token && *battle.Token >= 0 && *battle.Token <= 4;
  scene::AddImage(band->Owner(), staked ? stakes[*battle.Token] : Palette::Divider)->raycastTarget = false;
  const std::string title = SideName(battle, true) + "  contre  " + SideName(battle, false);
  ClippedText(card, "Title", 40, 22, 920, 60, title, ts::Body, Palette::Text, true);
  BoxText(card, "Kind", 40, 82, 500, 44, team ? "Duel d'équipes" : "Duel", ts::Small, Palette::TextMuted);
  ClippedText(card, "Gauge", 40, 128, 500, 50, battle.Gauge.Name, ts::Label, Palette::Primary, true);
  BoxText(card, "Period", 40, 180, 600, 44, Period(battle.StartDate, battle.EndDate), ts::Small, Palette::TextMuted);
  auto* stake = BoxText(card, "Stake", 40, 228, 600, 44, "Mise : " + StakeText(battle.Token), ts::Small,
                        staked ? stakes[*battle.Token] : Palette::TextMuted, staked);
  stake->wrap = false;
  const bool counted = battle.Status == static_cast<int>(e_BattleStatus::Accepted) ||
                       battle.Status == static_cast<int>(e_BattleStatus::Finished);
  auto* values = BoxText(card, "Values", 560, 128, 400, 96,
                         counted ? Figure(battle.ChallengerValue) + "  –  " + Figure(battle.ChallengedValue) : "–",
                         ts::Title, Palette::Text, true);
  values->alignment = TextAnchor::MiddleRight;
  const std::string status = StatusText(battle, viewer);
  // A win is recognised by the exact wording of StatusText, dash and accents included, so both
  // must be changed together.
  const bool won = status == "Terminé – gagné";
  const bool waiting = AwaitsAnswerOf(battle, viewer);
  auto* statusBox = Box(card, "StatusPill", 530, 232, 430, 56);
  scene::AddPill(statusBox->Owner(), waiting ? Palette::Danger : won ? Palette::Accent : Palette::InputFill)
      ->raycastTarget = false;
  auto* statusText = scene::Label("Status", statusBox->Owner(), status, ts::Small - 2,
                                  waiting || won ? Palette::TextOnPrimary : Palette::Text, true,
                                  TextAnchor::MiddleCenter);
  statusText->raycastTarget = false;
  float x = 40;
  auto add = [&](const char* name, const char* caption, scene::ButtonStyle style, const std::function<void()>& f) {
    // An empty callback means the action isn't offered. x advances only for a button that is
    // built, so no gap is left: with cancel and mask alone they sit at 40 and 360.
    if (!f) return;
    SmallButton(card, name, caption, x, 304, 300, style, f);
    x += 320;
  };
  add("Accept", "Accepter", scene::ButtonStyle::Primary, actions.accept);
  add("Reject", "Refuser", scene::ButtonStyle::Secondary, actions.reject);
  add("Cancel", "Annuler", scene::ButtonStyle::Secondary, actions.cancel);
  add("Mask", "Masquer", scene::ButtonStyle::Ghost, actions.mask);
  return card;
}

// onMask must be callable: the button is always built here, while BattleCard leaves out those
// without a callback.
engine::SceneObject* ChallengeCard(engine::SceneObject* list, const Challenge& challenge, std::function<void()> onMask) {
  auto* card = perfui::LayoutChild(list, "Challenge" + std::to_string(challenge.Id), 504)->Owner();
  scene::AddPanel(card, Palette::Surface)->raycastTarget = false;
  // The name is narrowed to 600 for a winner, to leave room for the 300 wide badge placed at the
  // upper right.
  ClippedText(card, "Name", 40, 24, challenge.IsWinner ? 600 : 920, 64, challenge.Name, ts::Heading, Palette::Text, true);
  std::string target = "Pour : " + challenge.TargetName;
  if (!challenge.Creator.User.FirstName.empty() || !challenge.Creator.User.LastName.empty())
    target += " · par " + challenge.Creator.User.FirstName + " " + challenge.Creator.User.LastName;
  ClippedText(card, "Target", 40, 92, 920, 48, target, ts::Small, Palette::TextMuted, false);
  std::string gauges;
  for (const Gauge& g : challenge.Gauges) gauges += (gauges.empty() ? "" : ", ") + g.Name;
  ClippedText(card, "Gauges", 40, 146, 920, 52, gauges.empty() ? "Aucune jauge" : gauges, ts::Label, Palette::Primary,
              true);
  BoxText(card, "Period", 40, 204, 1000, 48, Period(challenge.StartDate, challenge.EndDate), ts::Small,
          Palette::TextMuted);
  // Zero or less means unset for both numbers. Objective 500 with 3 winners gives « Objectif : 500
  // · 3 gagnants au plus »; 1 winner drops the s.
  std::string objective = challenge.Objective > 0 ? "Objectif : " + std::to_string(challenge.Objective) : "Sans objectif chiffré";
  if (challenge.MaxWinners > 0) objective += " · " + std::to_string(challenge.MaxWinners) + " gagnant" +
                                             (challenge.MaxWinners > 1 ? "s" : "") + " au plus";
  BoxText(card, "Objective", 40, 258, 1000, 48, objective, ts::Small, Palette::Text);
  std::string rewards;
  // Coins and the free text are joined only if both exist: 50 and « un repas » give « 50 pièces et
  // un repas », neither gives « aucune ».
  if (challenge.CoinReward > 0) rewards = std::to_string(challenge.CoinReward) + " pièces";
  if (!challenge.Reward.empty()) rewards += (rewards.empty() ? "" : " et ") + challenge.Reward;
  ClippedText(card, "Rewards", 40, 312, 920, 48, "Récompense : " + (rewards.empty() ? std::string("aucune") : rewards),
              ts::Small, Palette::Text, false);
  if (challenge.IsWinner) {
    auto* badge = engine::ui::CreateUiObject("Winner", card);
    badge->SetAnchors({1, 1}, {1, 1});
    badge->SetPivot({1, 1});
    badge->SetSizeDelta({300, 60});
    badge->SetAnchoredPosition({-28, -26});
    scene::AddPill(badge->Owner(), Palette::TokenGold)->raycastTarget = false;
    scene::Label("Text", badge->Owner(), "Vous avez gagné", ts::Small, Palette::TextOnPrimary, true,
                 TextAnchor::MiddleCenter)->raycastTarget = false;
  }
  // Under the rewards line, which takes the whole width (a long reward was cut under it).
  SmallButton(card, "Mask", "Masquer", 680, 384, 280, scene::ButtonStyle::Secondary, std::move(onMask));
  return card;
}

engine::SceneObject* ListButton(engine::SceneObject* list, const std::string& name, const std::string& caption,
                                std::function<void()> onClick) {
  auto* row = perfui::LayoutChild(list, name, 110)->Owner();
  auto* box = engine::ui::CreateUiObject("Button", row);
  // Centres the 460 by 96 button in the 110 row, whatever the list's width; the returned object is
  // the row, not the button.
  box->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  box->SetSizeDelta({460, 96});
  auto* button = scene::MakeButton(box->Owner(), caption, scene::ButtonStyle::Secondary);
  button->onClick.AddListener(std::move(onClick));
  return row;
}

}  // namespace social
