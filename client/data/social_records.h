#pragma once
// Conversations, messages, battles and challenges. Dates and times are the server's text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/data/gauge.h"
#include "client/data/reference_records.h"
#include "engine/json/read.h"

// How social answers and pushed social objects are read, more leniently than other records:
// - a null anywhere reads as an absent key (the property keeps its default), so a null in a
//   key typed without "or none" (a pending battle's "winner") no longer fails the record;
// - in a page, an item that still does not read is dropped (and logged), not the whole list.
namespace social_read {
// Parses the body and removes every null member of its objects, at any depth; false with
// the parser's message in *reason when it is not JSON (or blank).
bool ParseWithoutNulls(std::string_view body, nlohmann::json& doc, std::string* reason);
void LogDroppedItem(const char* type, size_t index, const std::string& reason);

template <class T>
std::optional<T> ReadRecord(std::string_view body, std::string* reason) {
  nlohmann::json doc;
  if (!ParseWithoutNulls(body, doc, reason)) return std::nullopt;
  return engine::json::ReadDocument<T>(doc, reason);
}

template <class Group>
std::optional<Group> ReadPage(std::string_view body, std::string* reason) {
  nlohmann::json doc;
  if (!ParseWithoutNulls(body, doc, reason)) return std::nullopt;
  nlohmann::json results;
  if (doc.is_object() && doc.contains("results")) {
    results = std::move(doc["results"]);
    doc.erase("results");
  }
  auto page = engine::json::ReadDocument<Group>(doc, reason);
  if (!page || results.is_null()) return page;
  if (!results.is_array()) {
    if (reason) *reason = "results: expected array";
    return std::nullopt;
  }
  auto& items = page->Items();
  for (size_t i = 0; i < results.size(); ++i) {
    std::string why;
    auto item = engine::json::ReadDocument<typename Group::ItemType>(results[i], &why);
    if (item) {
      items.push_back(std::move(*item));
    } else {
      LogDroppedItem(Group::StaticTypeName(), i, why);
    }
  }
  return page;
}
}  // namespace social_read

// Gives a record the lenient reading above (put after PALMARES_RECORD).
#define PALMARES_SOCIAL_READ(Class)                                                  \
  static std::optional<Class> ReadBody(std::string_view body, std::string* reason) { \
    return social_read::ReadRecord<Class>(body, reason);                             \
  }

enum class e_BattleStatus : int { Pending = 0, Accepted = 1, Rejected = 2, Finished = 3, Canceled = 4 };

struct Participant : SerializedRecord<Participant> {
  PALMARES_RECORD(Participant)
  PALMARES_SOCIAL_READ(Participant)
  int32_t Id = 0;
  ::User User;
  std::string AvatarThumbnail;
  std::string Pseudo;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("User", "user", User);
    v("AvatarThumbnail", "avatar_thumbnail", AvatarThumbnail);
    v("Pseudo", "pseudo", Pseudo);
  }
};

struct Message : SerializedRecord<Message> {
  PALMARES_RECORD(Message)
  PALMARES_SOCIAL_READ(Message)
  int32_t Id = 0;
  Participant Sender;
  std::string Text;
  std::string Date;
  int32_t Conversation = 0;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Sender", "sender", Sender);
    v("Text", "text", Text);
    v("Date", "date", Date);
    v("Conversation", "conversation", Conversation);
  }
};

struct Conversation : SerializedRecord<Conversation> {
  PALMARES_RECORD(Conversation)
  PALMARES_SOCIAL_READ(Conversation)
  int32_t Id = 0;
  std::vector<Participant> ParticipantList;
  bool Read = false;
  bool ReadOnly = false;
  std::optional<Message> LastMessage;  // the latest message, when the server tells it
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("ParticipantList", "participants", ParticipantList);
    v("Read", "read", Read);
    v("ReadOnly", "read_only", ReadOnly);
    v("LastMessage", "last_message", LastMessage);
  }
};

// The properties both battle kinds share, after their two sides.
#define PALMARES_BATTLE_COMMON(v)                                      \
  v("Gauge", "gauge", Gauge);                                          \
  v("Status", "status", Status);                                       \
  v("StartDate", "start_date", StartDate);                             \
  v("EndDate", "end_date", EndDate);                                   \
  v("Winner", "winner", Winner);                                       \
  v("ChallengerValue", "challenger_value", ChallengerValue);           \
  v("ChallengerTotalValue", "challenger_total_value", ChallengerTotalValue); \
  v("ChallengedValue", "challenged_value", ChallengedValue);           \
  v("ChallengedTotalValue", "challenged_total_value", ChallengedTotalValue); \
  v("SentTime", "sent_time", SentTime);                                \
  v("RespondedTime", "responded_time", RespondedTime);                 \
  v("ResolvedTime", "resolved_time", ResolvedTime);                    \
  v("Token", "token", Token)

struct BattleCommon {
  ::Gauge Gauge;
  int32_t Status = 0;  // an e_BattleStatus
  std::string StartDate;
  std::string EndDate;
  int64_t Winner = 0;
  float ChallengerValue = 0;
  std::optional<float> ChallengerTotalValue;
  float ChallengedValue = 0;
  std::optional<float> ChallengedTotalValue;
  std::string SentTime;
  std::string RespondedTime;
  std::string ResolvedTime;
  std::optional<int32_t> Token;  // the bet's token colour
};

// A battle between two players, or between two teams when sent as a team battle.
struct Battle : SerializedRecord<Battle>, BattleCommon {
  PALMARES_RECORD(Battle)
  PALMARES_SOCIAL_READ(Battle)
  int32_t Id = 0;
  Participant ChallengerPlayer;
  Participant ChallengedPlayer;
  Team ChallengerTeam;
  Team ChallengedTeam;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("ChallengerPlayer", "challenger_player", ChallengerPlayer);
    v("ChallengedPlayer", "challenged_player", ChallengedPlayer);
    v("ChallengerTeam", "challenger_team", ChallengerTeam);
    v("ChallengedTeam", "challenged_team", ChallengedTeam);
    PALMARES_BATTLE_COMMON(v);
  }
};

struct TeamBattle : SerializedRecord<TeamBattle>, BattleCommon {
  PALMARES_RECORD(TeamBattle)
  PALMARES_SOCIAL_READ(TeamBattle)
  int32_t Id = 0;
  Team Challenger;
  Team Challenged;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Challenger", "challenger", Challenger);
    v("Challenged", "challenged", Challenged);
    PALMARES_BATTLE_COMMON(v);
  }
};

struct Challenge : SerializedRecord<Challenge> {
  PALMARES_RECORD(Challenge)
  PALMARES_SOCIAL_READ(Challenge)
  int64_t Id = 0;
  std::string TargetName;
  std::string TargetType;  // an e_ScopeEntity name
  std::string Name;
  std::string Description;
  PlayerShort Creator;
  int64_t Type = 0;
  std::string StartDate;
  std::string EndDate;
  std::string ResolvedTime;
  int32_t MaxWinners = 0;
  int32_t Objective = 0;
  std::string Reward;
  int32_t CoinReward = 0;
  int32_t PlayerCoinReward = 0;
  bool IsWinner = false;
  std::vector<::Gauge> Gauges;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("TargetName", "target_name", TargetName);
    v("TargetType", "target_type", TargetType);
    v("Name", "name", Name);
    v("Description", "description", Description);
    v("Creator", "creator", Creator);
    v("Type", "type", Type);
    v("StartDate", "start_date", StartDate);
    v("EndDate", "end_date", EndDate);
    v("ResolvedTime", "resolved_time", ResolvedTime);
    v("MaxWinners", "max_winners", MaxWinners);
    v("Objective", "objective", Objective);
    v("Reward", "reward", Reward);
    v("CoinReward", "coin_reward", CoinReward);
    v("PlayerCoinReward", "player_coin_reward", PlayerCoinReward);
    v("IsWinner", "is_winner", IsWinner);
    v("Gauges", "gauges", Gauges);
  }
};

// Paged lists: the client reads the first page only and never follows Next.
template <class Self, class Item>
struct SocialPage : SerializedRecord<Self> {
  int64_t Count = 0;
  std::optional<std::string> Next;
  std::optional<std::string> Previous;
};

#define PALMARES_SOCIAL_GROUP(Class, Item, ListName)                \
  struct Class : SocialPage<Class, Item> {                          \
    PALMARES_RECORD(Class)                                          \
    using ItemType = Item;                                          \
    std::vector<Item> ListName;                                     \
    std::vector<Item>& Items() { return ListName; }                 \
    static std::optional<Class> ReadBody(std::string_view body, std::string* reason) { \
      return social_read::ReadPage<Class>(body, reason);            \
    }                                                               \
    template <class V> void Visit(V& v) {                           \
      v("Count", "count", Count);                                   \
      v("Next", "next", Next);                                      \
      v("Previous", "previous", Previous);                          \
      v(#ListName, "results", ListName);                            \
    }                                                               \
  }

PALMARES_SOCIAL_GROUP(ConversationGroup, Conversation, ConversationList);
PALMARES_SOCIAL_GROUP(MessagesGroup, Message, MessageList);
PALMARES_SOCIAL_GROUP(BattlesGroup, Battle, BattleList);
PALMARES_SOCIAL_GROUP(ChallengesGroup, Challenge, ChallengeList);
