// Conversations between players, and messages to a player, a team, a unit or a centre.
#include "server/src/api.h"
#include "server/src/push/push.h"
#include "server/src/records.h"

namespace palmares::server {

namespace api {

namespace {

constexpr size_t kMaxConversationsAsked = 50;
constexpr size_t kMaxMessageLength = 1000;  // characters, not bytes

Json MessageJson(Database& db, int64_t id) {
  auto m = db.Prepare("SELECT sender_id, text, date, conversation_id FROM messages WHERE id = ?1");
  m.Bind(1, id);
  if (!m.Step()) return nullptr;
  return {{"id", id},
          {"sender", ParticipantById(db, m.Int(0))},
          {"text", m.Text(1)},
          {"date", m.Text(2)},
          {"conversation", m.Int(3)}};
}

Json ConversationJson(Database& db, int64_t id, int64_t viewer) {
  auto c = db.Prepare(
      "SELECT c.read_only, c.creator_id, m.last_read_id, m.hidden_before FROM conversations c "
      "LEFT JOIN conversation_members m ON m.conversation_id = c.id AND m.player_id = ?2 WHERE c.id = ?1");
  c.Bind(1, id).Bind(2, viewer);
  if (!c.Step()) return nullptr;
  const bool readOnly = c.Int(0) != 0 && c.Int(1) != viewer;
  const int64_t lastRead = c.Int(2);
  const int64_t hiddenBefore = c.Int(3);
  Json participants = Json::array();
  // An announcement (to a unit, a centre or everyone) names its writer and the reader only,
  // not the thousands it reached.
  auto members = db.Prepare(
      c.Int(0) != 0 ? "SELECT DISTINCT player_id FROM conversation_members m JOIN conversations c ON c.id = "
                      "m.conversation_id WHERE m.conversation_id = ?1 AND (m.player_id = c.creator_id OR "
                      "m.player_id = ?2) ORDER BY player_id"
                    : "SELECT player_id FROM conversation_members WHERE conversation_id = ?1 AND ?2 = ?2 "
                      "ORDER BY player_id");
  members.Bind(1, id).Bind(2, viewer);
  std::vector<int64_t> ids;
  while (members.Step()) ids.push_back(members.Int(0));
  for (int64_t p : ids) participants.push_back(ParticipantById(db, p));
  auto unread = db.Prepare("SELECT COUNT(*) FROM messages WHERE conversation_id = ?1 AND id > ?2 AND sender_id <> ?3");
  unread.Bind(1, id).Bind(2, lastRead).Bind(3, viewer);
  unread.Step();
  Json out{{"id", id}, {"participants", participants}, {"read", unread.Int(0) == 0}, {"read_only", readOnly}};
  // The latest message the viewer may see (none after a deletion until someone writes again).
  auto last = db.Prepare("SELECT MAX(id) FROM messages WHERE conversation_id = ?1 AND id > ?2");
  last.Bind(1, id).Bind(2, hiddenBefore);
  if (last.Step() && last.OptInt(0)) out["last_message"] = MessageJson(db, *last.OptInt(0));
  return out;
}


// 404 for an unknown conversation, 403 when the player is not one of its members.
void RequireMember(Database& db, int64_t conversation, int64_t player) {
  auto c = db.Prepare("SELECT 1 FROM conversations WHERE id = ?1");
  c.Bind(1, conversation);
  if (!c.Step()) throw HttpError{404, "Conversation introuvable."};
  auto m = db.Prepare("SELECT 1 FROM conversation_members WHERE conversation_id = ?1 AND player_id = ?2");
  m.Bind(1, conversation).Bind(2, player);
  if (!m.Step()) throw HttpError{403, "Vous ne participez pas à cette conversation."};
}

}  // namespace

void ListConversations(Call& call) {
  CheckQueryKeys(call, {"page"});
  const int page = PageNumber(call);
  auto count = call.db.Prepare("SELECT COUNT(*) FROM conversation_members WHERE player_id = ?1 AND hidden = 0");
  count.Bind(1, call.me);
  count.Step();
  auto rows = call.db.Prepare(
      "SELECT m.conversation_id FROM conversation_members m WHERE m.player_id = ?1 AND m.hidden = 0 "
      "ORDER BY (SELECT MAX(id) FROM messages WHERE conversation_id = m.conversation_id) DESC, "
      "m.conversation_id DESC LIMIT ?2 OFFSET ?3");
  rows.Bind(1, call.me).Bind(2, kPageSize).Bind(3, static_cast<int64_t>(page - 1) * kPageSize);
  std::vector<int64_t> ids;
  while (rows.Step()) ids.push_back(rows.Int(0));
  Json results = Json::array();
  for (int64_t id : ids) results.push_back(ConversationJson(call.db, id, call.me));
  call.Ok(PageEnvelope(call, count.Int(0), page, kPageSize, std::move(results)));
}

void ListMessages(Call& call) {
  CheckQueryKeys(call, {"conversation", "page"});
  std::vector<int64_t> ids;
  std::string list = call.req.has_param("conversation") ? call.req.get_param_value("conversation") : "";
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    auto id = ParseInt64(list.substr(start, comma - start));
    if (!id || *id <= 0) throw HttpError{400, "« conversation » doit être une liste d'identifiants séparés par des virgules."};
    ids.push_back(*id);
    start = comma + 1;
  }
  if (ids.size() > kMaxConversationsAsked) throw HttpError{400, "Au plus 50 conversations à la fois."};
  for (int64_t id : ids) RequireMember(call.db, id, call.me);
  const int page = PageNumber(call);
  std::string in = "0";
  for (int64_t id : ids) in += "," + std::to_string(id);  // validated integers only
  // What the caller deleted stays out: only the messages after their deletion mark.
  const std::string visible = " FROM messages g JOIN conversation_members m ON m.conversation_id = g.conversation_id "
                              "AND m.player_id = ?1 WHERE g.conversation_id IN (" + in + ") AND g.id > m.hidden_before";
  auto count = call.db.Prepare("SELECT COUNT(*)" + visible);
  count.Bind(1, call.me);
  count.Step();
  auto rows = call.db.Prepare("SELECT g.id" + visible + " ORDER BY g.id LIMIT ?2 OFFSET ?3");
  rows.Bind(1, call.me).Bind(2, kPageSize).Bind(3, static_cast<int64_t>(page - 1) * kPageSize);
  std::vector<int64_t> messageIds;
  while (rows.Step()) messageIds.push_back(rows.Int(0));
  Json results = Json::array();
  for (int64_t id : messageIds) results.push_back(MessageJson(call.db, id));
  call.Ok(PageEnvelope(call, count.Int(0), page, kPageSize, std::move(results)));
}

namespace {

int64_t FindOrCreateConversation(Database& db, int64_t me, int level, int64_t target) {
  static const char* words[] = {"player", "team", "unit", "center", "national"};
  if (level == 0) {
    auto find = db.Prepare(
        "SELECT id FROM conversations WHERE target_type = 'player' AND "
        "((creator_id = ?1 AND target_id = ?2) OR (creator_id = ?2 AND target_id = ?1)) ORDER BY id LIMIT 1");
    find.Bind(1, me).Bind(2, target);
    if (find.Step()) return find.Int(0);
  } else {
    auto find = db.Prepare(
        "SELECT id FROM conversations WHERE target_type = ?1 AND target_id = ?2 AND creator_id = ?3 LIMIT 1");
    find.Bind(1, words[level]).Bind(2, target).Bind(3, me);
    if (find.Step()) return find.Int(0);
  }
  auto create = db.Prepare(
      "INSERT INTO conversations(target_type, target_id, creator_id, read_only) VALUES (?1, ?2, ?3, ?4)");
  // Messages to a unit, a centre or everyone are announcements: members read them but cannot reply.
  create.Bind(1, words[level]).Bind(2, target).Bind(3, me).Bind(4, level >= 2 ? 1 : 0).Run();
  const int64_t id = db.LastInsertId();
  auto add = db.Prepare("INSERT OR IGNORE INTO conversation_members(conversation_id, player_id) VALUES (?1, ?2)");
  add.Bind(1, id).Bind(2, me).Run();
  const char* members[] = {
      "SELECT id FROM players WHERE id = ?1",
      "SELECT id FROM players WHERE team_id = ?1 AND enabled = 1",
      "SELECT p.id FROM players p JOIN teams t ON t.id = p.team_id WHERE t.unit_id = ?1 AND p.enabled = 1",
      "SELECT p.id FROM players p JOIN teams t ON t.id = p.team_id JOIN units u ON u.id = t.unit_id "
      "WHERE u.center_id = ?1 AND p.enabled = 1",
      "SELECT id FROM players WHERE enabled = 1 AND ?1 = ?1"};
  auto list = db.Prepare(members[level]);
  list.Bind(1, target);
  std::vector<int64_t> ids;
  while (list.Step()) ids.push_back(list.Int(0));
  for (int64_t p : ids) {
    add.Reset();
    add.Bind(1, id).Bind(2, p).Run();
  }
  return id;
}

// Code points of a UTF-8 text; throws 400 for a control character (line breaks and tabs
// aside) or a rich-text bracket, which other players' labels would otherwise interpret.
size_t CheckedLength(const std::string& text) {
  size_t length = 0;
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
      throw HttpError{400, "Le message contient un caractère de contrôle."};
    }
    if (c == '<' || c == '>') throw HttpError{400, "Le message ne peut pas contenir « < » ni « > »."};
    if ((c & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace

void SendMessage(Call& call) {
  const int64_t recipient = call.IntField("recipient_id");
  const int level = LevelOf(call.RequireField("recipient_type"));
  std::string text = call.Field("message_text").value_or("");
  if (level < 0) throw HttpError{400, "« recipient_type » doit valoir player, team, unit, center ou national."};
  const size_t length = CheckedLength(text);
  if (length == 0 || length > kMaxMessageLength) {
    throw HttpError{400, "Le message doit compter de 1 à 1 000 caractères."};
  }
  Placement me = PlacementOf(call.db, call.me);
  if (level == 4) {
    // An announcement to the whole organisation, for the boss only.
    if (me.role < 5) throw HttpError{403, "Seule la direction écrit à toute l'organisation."};
  } else {
    static const char* tables[] = {"players", "teams", "units", "centers"};
    auto exists = call.db.Prepare(std::string("SELECT enabled FROM ") + tables[level] + " WHERE id = ?1");
    exists.Bind(1, recipient);
    if (recipient <= 0 || !exists.Step()) throw HttpError{404, "Destinataire introuvable."};
    if (level == 0 && recipient == call.me) throw HttpError{400, "Vous ne pouvez pas vous écrire à vous-même."};
    if (level == 0 && exists.Int(0) == 0) throw HttpError{400, "Ce compte est désactivé."};
  }
  if (level > 0 && level < 4) {
    // One writes to an entity one belongs to or manages.
    const int64_t mine = level == 1 ? me.team : level == 2 ? me.unit : me.center;
    if (mine != recipient && !(me.role >= 2 && InScopeOf(call.db, call.me, level, recipient))) {
      throw HttpError{403, "Vous ne pouvez pas écrire à cette entité."};
    }
  }
  Transaction tx(call.db);
  const int64_t conversation = FindOrCreateConversation(call.db, call.me, level, level == 4 ? 0 : recipient);
  auto insert = call.db.Prepare("INSERT INTO messages(conversation_id, sender_id, text, date) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, conversation).Bind(2, call.me).Bind(3, text).Bind(4, NowIso()).Run();
  const int64_t message = call.db.LastInsertId();
  // A conversation someone deleted comes back with this message (and what follows only).
  auto revive = call.db.Prepare("UPDATE conversation_members SET hidden = 0 WHERE conversation_id = ?1");
  revive.Bind(1, conversation).Run();
  auto read = call.db.Prepare(
      "UPDATE conversation_members SET last_read_id = ?3 WHERE conversation_id = ?1 AND player_id = ?2");
  read.Bind(1, conversation).Bind(2, call.me).Bind(3, message).Run();
  tx.Commit();
  Json sent = MessageJson(call.db, message);
  std::vector<int64_t> members;
  auto list = call.db.Prepare("SELECT player_id FROM conversation_members WHERE conversation_id = ?1");
  list.Bind(1, conversation);
  while (list.Step()) members.push_back(list.Int(0));
  push::NotifyPlayers(call, members, "message", sent);
  call.Send(201, sent);
}

void DeleteConversation(Call& call) {
  const int64_t id = call.IdArg();
  RequireMember(call.db, id, call.me);
  // Hidden for the caller only, with every message so far.
  auto hide = call.db.Prepare(
      "UPDATE conversation_members SET hidden = 1, hidden_before = "
      "(SELECT COALESCE(MAX(id), 0) FROM messages WHERE conversation_id = ?1) "
      "WHERE conversation_id = ?1 AND player_id = ?2");
  hide.Bind(1, id).Bind(2, call.me).Run();
  call.res.status = 204;
}

void ReadConversation(Call& call) {
  const int64_t id = call.IdArg();
  RequireMember(call.db, id, call.me);
  auto read = call.db.Prepare(
      "UPDATE conversation_members SET last_read_id = "
      "(SELECT COALESCE(MAX(id), 0) FROM messages WHERE conversation_id = ?1) "
      "WHERE conversation_id = ?1 AND player_id = ?2");
  read.Bind(1, id).Bind(2, call.me).Run();
  call.Ok(ConversationJson(call.db, id, call.me));
}

}  // namespace api

}  // namespace palmares::server
