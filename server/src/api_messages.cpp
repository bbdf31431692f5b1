// Conversations between players, and messages to a player, a team, a unit or a centre.
#include "server/src/api.h"
#include "server/src/push/push.h"
#include "server/src/records.h"

namespace palmares::server {

namespace api {

namespace {

// Describes the conversation as one player sees it: "read" and "read_only" can differ between two
// members. An unknown id gives null.
Json ConversationJson(Database& db, int64_t id, int64_t viewer) {
  // The left join keeps the conversation's row even when the viewer has no membership row, in
  // which case last_read_id is null.
  auto c = db.Prepare(
      "SELECT c.read_only, c.creator_id, m.last_read_id FROM conversations c "
      "LEFT JOIN conversation_members m ON m.conversation_id = c.id AND m.player_id = ?2 WHERE c.id = ?1");
  c.Bind(1, id).Bind(2, viewer);
  if (!c.Step()) return nullptr;
  // The flag does not bind the creator, who sees an announcement as writable while the other
  // members see it as read-only.
  const bool readOnly = c.Int(0) != 0 && c.Int(1) != viewer;
  const int64_t lastRead = c.Int(2);
  Json participants = Json::array();
  auto members = db.Prepare("SELECT player_id FROM conversation_members WHERE conversation_id = ?1 ORDER BY player_id");
  members.Bind(1, id);
  std::vector<int64_t> ids;
  while (members.Step()) ids.push_back(members.Int(0));
  for (int64_t p : ids) participants.push_back(ParticipantById(db, p));
  // Message ids serve as the reading position, and the viewer's own messages never count as
  // unread. With a last read id of 10, a message 11 from the viewer and a message 12 from someone
  // else leave one unread.
  auto unread = db.Prepare("SELECT COUNT(*) FROM messages WHERE conversation_id = ?1 AND id > ?2 AND sender_id <> ?3");
  unread.Bind(1, id).Bind(2, lastRead).Bind(3, viewer);
  unread.Step();
  return {{"id", id}, {"participants", participants}, {"read", unread.Int(0) == 0}, {"read_only", readOnly}};
}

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

// 404 for an unknown conversation, 403 when the player is not one of its members.
void RequireMember(Database& db, int64_t conversation, int64_t player) {
  // The conversation is looked up first, so that a missing one gives 404 and not the 403 meant for
  // outsiders.
  auto c = db.Prepare("SELECT 1 FROM conversations WHERE id = ?1");
  c.Bind(1, conversation);
  if (!c.Step()) throw HttpError{404, "conversation not found"};
  auto m = db.Prepare("SELECT 1 FROM conversation_members WHERE conversation_id = ?1 AND player_id = ?2");
  m.Bind(1, conversation).Bind(2, player);
  if (!m.Step()) throw HttpError{403, "not a participant of this conversation"};
}

}  // namespace

void ListConversations(Call& call) {
  CheckQueryKeys(call, {"page"});
  const int page = PageNumber(call);
  // Hidden conversations are left out here and in the page query alike, so the total matches the
  // rows.
  auto count = call.db.Prepare("SELECT COUNT(*) FROM conversation_members WHERE player_id = ?1 AND hidden = 0");
  count.Bind(1, call.me);
  count.Step();
  // The conversation with the newest message comes first. One without messages has a null maximum,
  // which SQLite sorts last in descending order; the conversation id settles ties.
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
  // Each turn takes the text up to the next comma, or to the end. "4,9" gives 4, restarts at
  // position 2 and gives 9. A comma at the very end adds no item.
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    auto id = ParseInt64(list.substr(start, comma - start));
    if (!id || *id <= 0) throw HttpError{400, "\"conversation\" must be ids separated by commas"};
    ids.push_back(*id);
    start = comma + 1;
  }
  if (ids.size() > 100) throw HttpError{400, "too many conversations"};
  // One conversation the player does not belong to refuses the whole request, before any message
  // is read.
  for (int64_t id : ids) RequireMember(call.db, id, call.me);
  const int page = PageNumber(call);
  // The leading 0 keeps the SQL list well formed when no id was given. Ids 4 and 9 give "0,4,9".
  std::string in = "0";
  for (int64_t id : ids) in += "," + std::to_string(id);  // validated integers only
  auto count = call.db.Prepare("SELECT COUNT(*) FROM messages WHERE conversation_id IN (" + in + ")");
  count.Step();
  // The oldest messages come first, so the latest ones are on the last page. An id repeated in the
  // list does not repeat its messages.
  auto rows = call.db.Prepare("SELECT id FROM messages WHERE conversation_id IN (" + in +
                              ") ORDER BY id LIMIT ?1 OFFSET ?2");
  rows.Bind(1, kPageSize).Bind(2, static_cast<int64_t>(page - 1) * kPageSize);
  std::vector<int64_t> messageIds;
  while (rows.Step()) messageIds.push_back(rows.Int(0));
  Json results = Json::array();
  for (int64_t id : messageIds) results.push_back(MessageJson(call.db, id));
  call.Ok(PageEnvelope(call, count.Int(0), page, kPageSize, std::move(results)));
}

namespace {

// Creates the conversation and its members with several writes, so it runs inside the caller's
// transaction. The level must lie between 0 and 3, as it indexes both arrays below.
int64_t FindOrCreateConversation(Database& db, int64_t me, int level, int64_t target) {
  if (level == 0) {
    // Either player may have started the conversation, so both directions are searched: once 7 has
    // written to 9, a message from 9 to 7 lands in the same one.
    auto find = db.Prepare(
        "SELECT id FROM conversations WHERE target_type = 'player' AND "
        "((creator_id = ?1 AND target_id = ?2) OR (creator_id = ?2 AND target_id = ?1)) ORDER BY id LIMIT 1");
    find.Bind(1, me).Bind(2, target);
    if (find.Step()) return find.Int(0);
  } else {
    // The creator is part of the search, so two people writing to the same team have separate
    // conversations.
    auto find = db.Prepare(
        "SELECT id FROM conversations WHERE target_type = ?1 AND target_id = ?2 AND creator_id = ?3 LIMIT 1");
    find.Bind(1, level == 1 ? "team" : level == 2 ? "unit" : "center").Bind(2, target).Bind(3, me);
    if (find.Step()) return find.Int(0);
  }
  static const char* words[] = {"player", "team", "unit", "center"};
  auto create = db.Prepare(
      "INSERT INTO conversations(target_type, target_id, creator_id, read_only) VALUES (?1, ?2, ?3, ?4)");
  // Messages to a unit or a centre are announcements: members read them but cannot reply.
  create.Bind(1, words[level]).Bind(2, target).Bind(3, me).Bind(4, level >= 2 ? 1 : 0).Run();
  // Read before the members are added, since those inserts can change the last insert id.
  const int64_t id = db.LastInsertId();
  // The creator is added first and may also be in the targeted team, unit or centre; the second
  // insert is then ignored.
  auto add = db.Prepare("INSERT OR IGNORE INTO conversation_members(conversation_id, player_id) VALUES (?1, ?2)");
  add.Bind(1, id).Bind(2, me).Run();
  // Indexed by level. An entity's members are its enabled players when the conversation is
  // created; finding an existing conversation returns earlier and adds no one.
  const char* members[] = {
      "SELECT id FROM players WHERE id = ?1",
      "SELECT id FROM players WHERE team_id = ?1 AND enabled = 1",
      "SELECT p.id FROM players p JOIN teams t ON t.id = p.team_id WHERE t.unit_id = ?1 AND p.enabled = 1",
      "SELECT p.id FROM players p JOIN teams t ON t.id = p.team_id JOIN units u ON u.id = t.unit_id "
      "WHERE u.center_id = ?1 AND p.enabled = 1"};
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

}  // namespace

void SendMessage(Call& call) {
  const int64_t recipient = call.IntField("recipient_id");
  const int level = LevelOf(call.RequireField("recipient_type"));
  std::string text = call.Field("message_text").value_or("");
  // National is a valid level elsewhere but not here, and this check keeps the level within the
  // arrays that follow.
  if (level < 0 || level > 3) throw HttpError{400, "\"recipient_type\" must be player, team, unit or center"};
  if (text.empty() || text.size() > 4000) throw HttpError{400, "\"message_text\" must have 1 to 4000 characters"};
  static const char* tables[] = {"players", "teams", "units", "centers"};
  // The table name comes from the fixed array, never from the request; only the id is bound as a
  // value.
  auto exists = call.db.Prepare(std::string("SELECT 1 FROM ") + tables[level] + " WHERE id = ?1");
  exists.Bind(1, recipient);
  if (recipient <= 0 || !exists.Step()) throw HttpError{404, "recipient not found"};
  if (level == 0 && recipient == call.me) throw HttpError{400, "cannot write to yourself"};
  if (level > 0) {
    // One writes to an entity one belongs to or manages.
    Placement me = PlacementOf(call.db, call.me);
    // Belonging to the entity is enough whatever the role. For any other entity the sender needs
    // role 2 or more and must have it in scope.
    const int64_t mine = level == 1 ? me.team : level == 2 ? me.unit : me.center;
    if (mine != recipient && !(me.role >= 2 && InScopeOf(call.db, call.me, level, recipient))) {
      throw HttpError{403, "you may not write to this entity"};
    }
  }
  // The conversation, the message and the members' flags are committed together, so a new
  // conversation is not left without its first message.
  Transaction tx(call.db);
  const int64_t conversation = FindOrCreateConversation(call.db, call.me, level, recipient);
  auto insert = call.db.Prepare("INSERT INTO messages(conversation_id, sender_id, text, date) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, conversation).Bind(2, call.me).Bind(3, text).Bind(4, NowIso()).Run();
  const int64_t message = call.db.LastInsertId();
  // A new message brings the conversation back for every member who had hidden it, the sender
  // included.
  auto revive = call.db.Prepare("UPDATE conversation_members SET hidden = 0 WHERE conversation_id = ?1");
  revive.Bind(1, conversation).Run();
  // Writing also marks everything earlier in the conversation as read for the sender.
  auto read = call.db.Prepare(
      "UPDATE conversation_members SET last_read_id = ?3 WHERE conversation_id = ?1 AND player_id = ?2");
  read.Bind(1, conversation).Bind(2, call.me).Bind(3, message).Run();
  tx.Commit();
  Json sent = MessageJson(call.db, message);
  std::vector<int64_t> members;
  // The list is read after the commit and covers all the members, without leaving out the sender.
  auto list = call.db.Prepare("SELECT player_id FROM conversation_members WHERE conversation_id = ?1");
  list.Bind(1, conversation);
  while (list.Step()) members.push_back(list.Int(0));
  push::NotifyPlayers(call, members, "message", sent);
  call.Send(201, sent);
}

// Nothing is erased: the conversation is hidden for the caller alone, and the next message sent to
// it makes it visible again.
void DeleteConversation(Call& call) {
  const int64_t id = call.IdArg();
  RequireMember(call.db, id, call.me);
  auto hide = call.db.Prepare("UPDATE conversation_members SET hidden = 1 WHERE conversation_id = ?1 AND player_id = ?2");
  hide.Bind(1, id).Bind(2, call.me).Run();
  call.res.status = 204;
}

void ReadConversation(Call& call) {
  const int64_t id = call.IdArg();
  RequireMember(call.db, id, call.me);
  // The marker moves to the newest message of the conversation, or to 0 when there is none.
  auto read = call.db.Prepare(
      "UPDATE conversation_members SET last_read_id = "
      "(SELECT COALESCE(MAX(id), 0) FROM messages WHERE conversation_id = ?1) "
      "WHERE conversation_id = ?1 AND player_id = ?2");
  read.Bind(1, id).Bind(2, call.me).Run();
  // Built after the update, so the answer already reflects the new reading position.
  call.Ok(ConversationJson(call.db, id, call.me));
}

}  // namespace api

}  // namespace palmares::server
