// Conversations and messages, battles and team battles, challenges.
#include <ctime>

#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

using SocialTest = ServerTest;

namespace {
// Plays several accounts against each other to check who may see, answer, hide or create messages,
// battles and challenges, and which status a refusal gives. In most tests one account creates
// something, the returned id builds the next paths, and other accounts then act on it. The tests
// share one server and leave their messages, battles and challenges behind, so their order
// matters: the test of the agent without activity has to run before the national challenge at the
// end, and after the announcement sent to everyone has been deleted again. Battle statuses are 0
// pending, 1 accepted, 2 rejected, 3 decided and 4 cancelled.
std::string Id(int64_t id) { return std::to_string(id); }
}  // namespace

TEST_F(SocialTest, MessageRoundTrip) {
  // The leader takes no part in the exchange and serves as the outsider who must be refused at
  // each step.
  const std::string agent = Login("AGENT01"), leader = Login("EQUIPE01");
  Answer sent = Post("api/messages/", agent,
                     {{"recipient_id", Id(IdOf("UNITE01"))}, {"recipient_type", "player"}, {"message_text", "Bonjour !"}});
  ASSERT_EQ(sent.status, 201);
  for (const char* key : {"id", "sender", "text", "date", "conversation"}) EXPECT_TRUE(sent.body.contains(key)) << key;
  const int64_t conversation = sent.body["conversation"];
  EXPECT_EQ(sent.body["sender"]["user"]["username"], "AGENT01");

  const std::string unit = Login("UNITE01");
  Answer list = Get("api/conversations/", unit);
  ASSERT_EQ(list.status, 200);
  // Points into list, which therefore has to stay alive and unchanged while found is used.
  const Json* found = nullptr;
  for (const Json& c : list.body["results"]) {
    if (c["id"] == conversation) found = &c;
  }
  // An ASSERT, because the lines below dereference the pointer and the test must stop if the
  // conversation is absent.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ((*found)["read"], false);
  EXPECT_EQ((*found)["read_only"], false);
  EXPECT_EQ((*found)["participants"].size(), 2u);

  Answer messages = Get("api/conversations/messages/?conversation=" + Id(conversation), unit);
  ASSERT_EQ(messages.status, 200);
  // The message just sent is expected in last place: a conversation is listed from oldest to
  // newest.
  EXPECT_EQ(messages.body["results"].back()["text"], "Bonjour !");
  // A conversation one is not part of.
  EXPECT_EQ(Get("api/conversations/messages/?conversation=" + Id(conversation), leader).status, 403);
  // One bad entry spoils the whole list of ids, even though the first id is the caller's own
  // conversation.
  EXPECT_EQ(Get("api/conversations/messages/?conversation=" + Id(conversation) + ",x", unit).status, 400);
  EXPECT_EQ(Get("api/conversations/messages/?conversation=99999", unit).status, 404);
  // The parameter without a value is a valid request for nothing, so it gives an empty page and
  // not an error.
  EXPECT_EQ(Get("api/conversations/messages/?conversation", unit).body["count"], 0);

  Answer read = Post("api/messages/read/" + Id(conversation) + "/read/", unit, {});
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(read.body["read"], true);
  EXPECT_EQ(Post("api/messages/read/" + Id(conversation) + "/read/", leader, {}).status, 403);

  // The id in this path is that of the conversation, although the path says messages. The outsider
  // tries first, while the conversation is still in the recipient's list, so the 403 comes from
  // who is asking.
  EXPECT_EQ(Delete("api/messages/" + Id(conversation) + "/", leader).status, 403);
  EXPECT_EQ(Delete("api/messages/" + Id(conversation) + "/", unit).status, 204);
  // The results are copied into a named value first. Looping directly over
  // Get(...).body["results"] would keep a reference into a temporary Answer that is destroyed
  // before the first pass (prior to C++23).
  const Json remaining = Get("api/conversations/", unit).body["results"];
  for (const Json& c : remaining) EXPECT_NE(c["id"], conversation);
  // The sender still has it.
  bool kept = false;
  const Json senders = Get("api/conversations/", agent).body["results"];
  for (const Json& c : senders) kept = kept || c["id"] == conversation;
  EXPECT_TRUE(kept);
}

TEST_F(SocialTest, MessagesAreValidated) {
  const std::string agent = Login("AGENT01");
  // Separates three kinds of refusal: 400 for a malformed request or a message to oneself, 404 for
  // a player who does not exist, and 403 for a team the sender does not belong to.
  struct Case {
    httplib::Params form;
    int status;
  } cases[] = {
      {{{"recipient_id", "1"}, {"recipient_type", "planet"}, {"message_text", "x"}}, 400},
      {{{"recipient_id", "abc"}, {"recipient_type", "player"}, {"message_text", "x"}}, 400},
      {{{"recipient_id", "1"}, {"recipient_type", "player"}, {"message_text", ""}}, 400},
      {{{"recipient_id", "99999"}, {"recipient_type", "player"}, {"message_text", "x"}}, 404},
      {{{"recipient_id", Id(IdOf("AGENT01"))}, {"recipient_type", "player"}, {"message_text", "x"}}, 400},
      {{{"recipient_id", "2"}, {"recipient_type", "team"}, {"message_text", "x"}}, 403},  // not my team
      {{{"recipient_id", "1"}, {"recipient_type", "team"}, {"message_text", "Salut l'équipe"}}, 201},
  };
  // The last case succeeds and leaves a message to team 1 on the shared server.
  for (const Case& c : cases) EXPECT_EQ(Post("api/messages/", agent, c.form).status, c.status);
}

// Reading, sending and deleting: who may, and the bounds of what is sent.
TEST_F(SocialTest, MessageRules) {
  const std::string agent = Login("AGENT01"), boss = Login("DIRECTION");
  std::string fifty = "1";
  // The loop starts from "1" and appends 2 to 51, so the string holds 51 ids. That is over the
  // limit, and the expected 400 shows that the length of the list is judged before the ids are
  // looked up, as an unknown id alone gives 404.
  for (int i = 2; i <= 51; ++i) fifty += "," + Id(i);
  struct Read {
    std::string query;
    int status;
  } reads[] = {
      {"?conversation", 200},       {"?conversation=", 200},     {"?conversation=1", 200},
      {"?conversation=1,abc", 400}, {"?conversation=-3", 400},   {"?conversation=" + fifty, 400},
      {"?conversation=1,2", 200},   {"?conversation=1.5", 400},
  };
  for (const Read& r : reads) {
    EXPECT_EQ(Get("api/conversations/messages/" + r.query, agent).status, r.status) << r.query;
  }
  EXPECT_EQ(Get("api/conversations/messages/?conversation", agent).body["results"].size(), 0u);
  // Conversation 3 is AGENT01's with AGENT02: another agent is a stranger to it.
  EXPECT_EQ(Get("api/conversations/messages/?conversation=3", Login("AGENT06")).status, 403);
  EXPECT_EQ(Get("api/conversations/", "").status, 401);

  const std::string mate = Id(IdOf("AGENT02"));
  std::string longest, tooLong;
  // In UTF-8 this makes 1,000 characters but 2,000 bytes, so a limit counted in bytes would
  // wrongly refuse it. tooLong adds a single character to reach 1,001.
  for (int i = 0; i < 1000; ++i) longest += "é";  // characters are counted, not bytes
  tooLong = longest + "e";
  // Each case carries its own token because the sender's role decides some of them: the same
  // national message is refused for an agent and accepted from DIRECTION.
  struct Send {
    const char* what;
    std::string token;
    httplib::Params form;
    int status;
  } sends[] = {
      {"1,000 characters", agent, {{"recipient_id", mate}, {"recipient_type", "player"}, {"message_text", longest}}, 201},
      {"1,001 characters", agent, {{"recipient_id", mate}, {"recipient_type", "player"}, {"message_text", tooLong}}, 400},
      {"a rich-text tag", agent, {{"recipient_id", mate}, {"recipient_type", "player"}, {"message_text", "<b>x</b>"}}, 400},
      {"a control character", agent, {{"recipient_id", mate}, {"recipient_type", "player"}, {"message_text", "a\x01b"}}, 400},
      {"a line break", agent, {{"recipient_id", mate}, {"recipient_type", "player"}, {"message_text", "a\nb"}}, 201},
      {"no text", agent, {{"recipient_id", mate}, {"recipient_type", "player"}}, 400},
      {"no recipient", agent, {{"recipient_type", "player"}, {"message_text", "x"}}, 400},
      {"an agent to everyone", agent, {{"recipient_id", "0"}, {"recipient_type", "national"}, {"message_text", "x"}}, 403},
      {"an agent to another unit", agent, {{"recipient_id", "3"}, {"recipient_type", "unit"}, {"message_text", "x"}}, 403},
      {"the boss to everyone", boss, {{"recipient_id", "0"}, {"recipient_type", "national"}, {"message_text", "Bonne année"}}, 201},
  };
  for (const Send& c : sends) {
    Answer a = Post("api/messages/", c.token, c.form);
    EXPECT_EQ(a.status, c.status) << c.what;
    // A refusal for bad content has to explain itself to the user; the 403 answers are not held to
    // that here.
    if (a.status == 400) {
      EXPECT_TRUE(a.body.contains("detail")) << c.what;
    }
  }
  // The announcement reaches an agent as a read-only conversation, on top of their list.
  const std::string quiet = Login("AGENT06");
  // The index 0 below relies on the most recent conversation being listed first.
  const Json list = Get("api/conversations/", quiet).body["results"];
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0]["read_only"], true);
  EXPECT_EQ(list[0]["last_message"]["text"], "Bonne année");
  EXPECT_EQ(list[0]["participants"].size(), 2u);  // the writer and the reader, not everyone reached
  // Deleting the announcement is also a clean-up: SeedLeavesOneAgentWithoutActivity runs later on
  // the same server and expects AGENT06 to have an empty list.
  EXPECT_EQ(Delete("api/messages/" + Id(list[0]["id"]) + "/", quiet).status, 204);  // the quiet agent stays quiet
}

// Deleting hides a conversation for the caller only, with what was said so far; a later
// message brings it back with that message alone.
TEST_F(SocialTest, DeleteHidesUntilALaterMessage) {
  const std::string agent = Login("AGENT01"), mate = Login("AGENT02");
  Answer first = Post("api/messages/", agent,
                      {{"recipient_id", Id(IdOf("AGENT02"))}, {"recipient_type", "player"}, {"message_text", "Avant"}});
  ASSERT_EQ(first.status, 201);
  // The second message is expected to land in this same conversation, so one id serves for the
  // whole test.
  const std::string id = Id(first.body["conversation"]);
  // Tells whether the owner of the token has the conversation in their list. It is called before
  // and after the second message, so it asks the server anew each time.
  auto listed = [&](const std::string& token) {
    const Json results = Get("api/conversations/", token).body["results"];
    for (const Json& c : results)
      if (Id(c["id"]) == id) return true;
    return false;
  };
  ASSERT_EQ(Delete("api/messages/" + id + "/", mate).status, 204);
  EXPECT_FALSE(listed(mate));
  EXPECT_TRUE(listed(agent));
  // The caller is still a participant after deleting, so the answer is an empty page and not the
  // 403 given to a stranger.
  EXPECT_EQ(Get("api/conversations/messages/?conversation=" + id, mate).body["count"], 0);
  ASSERT_EQ(Post("api/messages/", agent,
                 {{"recipient_id", Id(IdOf("AGENT02"))}, {"recipient_type", "player"}, {"message_text", "Après"}})
                .status,
            201);
  EXPECT_TRUE(listed(mate));
  const Json seen = Get("api/conversations/messages/?conversation=" + id, mate).body["results"];
  // "Avant" was sent before the deletion and must stay hidden, which leaves one message. The
  // agent, who deleted nothing, still has both and so more than one.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["text"], "Après");
  EXPECT_GT(Get("api/conversations/messages/?conversation=" + id, agent).body["count"].get<int>(), 1);
  EXPECT_EQ(Post("api/messages/read/" + id + "/read/", mate, {}).body["read"], true);
}

// The seeded demo accounts: AGENT02 logs in, and the quiet agent has nothing at all.
TEST_F(SocialTest, SeedLeavesOneAgentWithoutActivity) {
  // The announcement sent to everyone by an earlier test did reach this agent, who deleted it
  // there. A new test placed before this one must not leave AGENT06 a message, battle or
  // challenge.
  const std::string quiet = Login("AGENT06");
  for (const char* path : {"api/conversations/", "api/battles/all/", "api/challenges/"}) {
    EXPECT_EQ(Get(path, quiet).body["count"], 0) << path;
  }
  const std::string mate = Login("AGENT02");
  EXPECT_GT(Get("api/conversations/", mate).body["count"].get<int>(), 0);
  EXPECT_GT(Get("api/battles/all/", mate).body["count"].get<int>(), 0);
}

TEST_F(SocialTest, BattleLifeCycle) {
  const std::string agent = Login("AGENT01");
  const int64_t rivalId = IdOf("AGENT07");
  // The lambda is called on the spot, so the password is stored before the login that needs it.
  // The new password remains for the rest of the suite.
  const std::string rival = [&] {
    // Give the rival a password so they can answer.
    auto s = Srv().Db().Prepare("UPDATE players SET password_hash = ?1 WHERE id = ?2");
    s.Bind(1, HashPassword("secret", 1000)).Bind(2, rivalId).Run();
    return Login("AGENT07", "secret");
  }();
  // The dates lie far ahead so that the battle has not begun when it is accepted, and can still be
  // cancelled afterwards.
  Answer created = Post("api/battles/", agent,
                        {{"player", Id(rivalId)}, {"gauge", "1"}, {"start_date", "2030-01-01"},
                         {"end_date", "2030-01-08"}, {"token", "2"}});
  ASSERT_EQ(created.status, 201);
  for (const char* key : {"id", "challenger_player", "challenged_player", "challenger_team", "challenged_team", "gauge",
                          "status", "start_date", "end_date", "challenger_value", "challenged_value", "sent_time",
                          "token"}) {
    EXPECT_TRUE(created.body.contains(key)) << key;
  }
  // What a pending battle has no value for is left out, never null.
  for (const char* key : {"winner", "challenger_total_value", "challenged_total_value", "responded_time",
                          "resolved_time"}) {
    EXPECT_FALSE(created.body.contains(key)) << key;
  }
  EXPECT_EQ(created.body["status"], 0);
  EXPECT_EQ(created.body["token"], 2);
  EXPECT_EQ(created.body["gauge"]["id"], 1);
  const std::string base = "api/battles/" + Id(created.body["id"]) + "/";

  // Both refusals come while the battle is pending, so they depend on who is asking: first the
  // challenger, then someone outside the battle.
  EXPECT_EQ(Post(base + "accept/", agent, {}).status, 403);  // the challenger cannot accept
  EXPECT_EQ(Post(base + "accept/", Login("EQUIPE01"), {}).status, 403);
  Answer accepted = Post(base + "accept/", rival, {});
  ASSERT_EQ(accepted.status, 200);
  EXPECT_EQ(accepted.body["status"], 1);
  // The rival had the right to reject, but the battle is already accepted: a wrong state is a 409,
  // where a wrong person is a 403.
  EXPECT_EQ(Post(base + "reject/", rival, {}).status, 409);
  EXPECT_EQ(Post(base + "cancel/", rival, {}).status, 403);
  // Being accepted does not prevent cancelling as long as the battle has not started. Status 4
  // means cancelled.
  EXPECT_EQ(Post(base + "cancel/", agent, {}).body["status"], 4);

  bool listed = false;
  const Json before = Get("api/battles/all/", rival).body["results"];
  for (const Json& b : before) listed = listed || b["id"] == created.body["id"];
  EXPECT_TRUE(listed);
  // Masking removes the battle from the caller's list, which is why it is first shown to be listed
  // above.
  EXPECT_EQ(Post(base + "mask/", rival, {}).status, 200);
  const Json after = Get("api/battles/all/", rival).body["results"];
  for (const Json& b : after) EXPECT_NE(b["id"], created.body["id"]);
  // The id exists, but as a battle between players, so the team route does not find it.
  EXPECT_EQ(Post("api/team-battles/" + Id(created.body["id"]) + "/accept/", rival, {}).status, 404);
  EXPECT_EQ(Post("api/battles/abc/accept/", rival, {}).status, 400);
  EXPECT_EQ(Post("api/battles/99999/accept/", rival, {}).status, 404);
}

TEST_F(SocialTest, BattleRequestsAreValidated) {
  const std::string agent = Login("AGENT01");
  const std::string rival = Id(IdOf("AGENT07"));
  // Builds a valid form and applies the given changes, so that a case differs from an accepted
  // request just by what it names. A null value removes the field: {"gauge", nullptr} sends no
  // gauge at all.
  auto form = [&](std::initializer_list<std::pair<const char*, const char*>> changes) {
    httplib::Params f{{"player", rival}, {"gauge", "1"}, {"start_date", "2030-01-01"}, {"end_date", "2030-01-08"}};
    for (auto [k, v] : changes) {
      // Params is a multimap, so emplace alone would add a second value beside the default one.
      f.erase(k);
      if (v) f.emplace(k, v);
    }
    return f;
  };
  // An opponent who does not exist is a 400 here, unlike the 404 for a message, since the player
  // is a field of the form like any other. The unchanged form comes last and is accepted, which
  // shows that the refusals stem from the changes.
  const std::pair<httplib::Params, int> cases[] = {
      {form({{"token", "5"}}), 400},          {form({{"gauge", "999"}}), 400},
      {form({{"player", "99999"}}), 400},     {form({{"start_date", "2030-02-30"}}), 400},
      {form({{"end_date", "2029-12-31"}}), 400}, {form({{"gauge", nullptr}}), 400},
      {form({{"player", Id(IdOf("AGENT01")).c_str()}}), 400}, {form({}), 201},
  };
  for (const auto& [f, status] : cases) EXPECT_EQ(Post("api/battles/", agent, f).status, status);
}

// The rules of a new battle, one case per rule; every refusal is a 400 with a French detail.
TEST_F(SocialTest, BattleCreationRules) {
  const std::string agent = Login("AGENT01");
  const std::string rival = Id(IdOf("AGENT02"));
  // Gives the local date that many days from now, 86,400 seconds each, as YYYY-MM-DD. Computed
  // dates are needed because rules such as "not before today" move with the clock.
  const auto day = [](int offset) {
    std::time_t t = std::time(nullptr) + offset * 86400;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &tm);
    return std::string(buffer);
  };
  // The length is the difference between the dates: day 1 to day 94 is 93 days and accepted, day 1
  // to day 95 is 94 and refused. The accepted cases all name the same rival, so several pending
  // battles between two players are allowed.
  struct Case {
    const char* what;
    httplib::Params form;
    int status;
  } cases[] = {
      {"starts yesterday", {{"player", rival}, {"gauge", "1"}, {"start_date", day(-1)}, {"end_date", day(6)}}, 400},
      {"94 days", {{"player", rival}, {"gauge", "1"}, {"start_date", day(1)}, {"end_date", day(95)}}, 400},
      {"93 days", {{"player", rival}, {"gauge", "1"}, {"start_date", day(1)}, {"end_date", day(94)}}, 201},
      {"ends on its start", {{"player", rival}, {"gauge", "1"}, {"start_date", day(2)}, {"end_date", day(2)}}, 400},
      {"today, no stake", {{"player", rival}, {"gauge", "1"}, {"start_date", day(0)}, {"end_date", day(7)}}, 201},
      {"token -1", {{"player", rival}, {"gauge", "1"}, {"start_date", day(0)}, {"end_date", day(7)}, {"token", "-1"}}, 400},
      {"token 0", {{"player", rival}, {"gauge", "1"}, {"start_date", day(0)}, {"end_date", day(7)}, {"token", "0"}}, 201},
      {"not a date", {{"player", rival}, {"gauge", "1"}, {"start_date", "demain"}, {"end_date", day(7)}}, 400},
      {"gauge word", {{"player", rival}, {"gauge", "un"}, {"start_date", day(0)}, {"end_date", day(7)}}, 400},
      {"no fields (an unknown status posts on the list)", {}, 400},
  };
  for (const Case& c : cases) {
    Answer a = Post("api/battles/", agent, c.form);
    EXPECT_EQ(a.status, c.status) << c.what;
    if (c.status == 400) {
      EXPECT_TRUE(a.body.is_object() && a.body.contains("detail")) << c.what;
    } else if (!c.form.count("token")) {
      EXPECT_FALSE(a.body.contains("token")) << c.what;  // no stake: no key
    }
  }
  EXPECT_EQ(Post("api/battles/", agent, {}).body["detail"], "Champ manquant : « player ».");  // French, for the popup
  // A leader may create team battles, so the empty form is refused for its content with 400 and
  // not for the role with 403.
  EXPECT_EQ(Post("api/team-battles/", Login("EQUIPE01"), {}).status, 400);
  // A disabled opponent.
  auto off = Srv().Db().Prepare("UPDATE players SET enabled = 0 WHERE username = 'AGENT09'");
  off.Run();
  // An EXPECT lets the test go on after a failure, so the account is enabled again below in either
  // case and later tests find it as it was.
  EXPECT_EQ(Post("api/battles/", agent,
                 {{"player", Id(IdOf("AGENT09"))}, {"gauge", "1"}, {"start_date", day(1)}, {"end_date", day(8)}})
                .status,
            400);
  auto on = Srv().Db().Prepare("UPDATE players SET enabled = 1 WHERE username = 'AGENT09'");
  on.Run();
}

// Cancel: the challenger, while pending or accepted and not started; afterwards 409.
TEST_F(SocialTest, BattleStatesGiveConflicts) {
  const std::string agent = Login("AGENT01"), mate = Login("AGENT02");
  const Json battles = Get("api/battles/all/", agent).body["results"];
  const Json* running = nullptr;
  const Json* decided = nullptr;
  const Json* awaiting = nullptr;
  // Keeps the last match of each kind. The pointers refer into battles, which is a named copy for
  // that reason.
  for (const Json& b : battles) {
    // The date bound skips battles that other tests created for 2030 or later: as text,
    // "2030-01-01" is not less than "2030". contains() must come before the key is read, because
    // operator[] on a const Json requires the key to exist.
    if (b["status"] == 1 && b.contains("challenged_player") && b["start_date"] < "2030") running = &b;
    if (b["status"] == 3) decided = &b;
    if (b["status"] == 0 && b.contains("challenged_player") && b["challenged_player"]["user"]["username"] == "AGENT01")
      awaiting = &b;
  }
  // The fixture has to supply one battle of each kind; the lines below dereference all three
  // pointers.
  ASSERT_TRUE(running && decided && awaiting);
  // The seeded battle whose period is over was decided when read: a resolution time, and a
  // winner only when it is not a draw.
  EXPECT_TRUE(decided->contains("resolved_time"));
  if (decided->contains("winner")) {
    EXPECT_GT((*decided)["winner"].get<int64_t>(), 0);
  }
  // The agent gets 409 and not 403, so the refusal is due to the battle having started and not to
  // the person.
  EXPECT_EQ(Post("api/battles/" + Id((*running)["id"]) + "/cancel/", agent, {}).status, 409);  // under way
  EXPECT_EQ(Post("api/battles/" + Id((*decided)["id"]) + "/accept/", mate, {}).status, 409);
  EXPECT_EQ(Post("api/battles/" + Id((*decided)["id"]) + "/mask/", Login("EQUIPE01"), {}).status, 403);
  // Tried while the battle is still pending, before the reject below changes its state, so that
  // the 403 can come from the role alone.
  EXPECT_EQ(Post("api/battles/" + Id((*awaiting)["id"]) + "/cancel/", agent, {}).status, 403);  // not the challenger
  EXPECT_EQ(Post("api/battles/" + Id((*awaiting)["id"]) + "/reject/", agent, {}).body["status"], 2);
  // The mate is the challenger and could have cancelled a moment ago; the rejection has closed the
  // battle.
  EXPECT_EQ(Post("api/battles/" + Id((*awaiting)["id"]) + "/cancel/", mate, {}).status, 409);  // rejected
  // Accepted but not started yet: still cancelable.
  Answer later = Post("api/battles/", mate,
                      {{"player", Id(IdOf("AGENT01"))}, {"gauge", "2"}, {"start_date", "2031-03-01"},
                       {"end_date", "2031-03-08"}});
  ASSERT_EQ(later.status, 201);
  const std::string base = "api/battles/" + Id(later.body["id"]) + "/";
  EXPECT_EQ(Post(base + "accept/", agent, {}).status, 200);
  EXPECT_EQ(Post(base + "cancel/", mate, {}).body["status"], 4);
  // Cancelling twice is a conflict and not a silent success.
  EXPECT_EQ(Post(base + "cancel/", mate, {}).status, 409);
}

TEST_F(SocialTest, TeamBattlesBelongToTeamOwners) {
  // The form names just the opposing team. The challenging one comes from the session, which is
  // why the answer must show team 1 for EQUIPE01.
  const httplib::Params form{{"team", "2"}, {"gauge", "4"}, {"start_date", "2030-01-01"}, {"end_date", "2030-01-15"}};
  EXPECT_EQ(Post("api/team-battles/", Login("AGENT01"), form).status, 403);
  Answer created = Post("api/team-battles/", Login("EQUIPE01"), form);
  ASSERT_EQ(created.status, 201);
  EXPECT_EQ(created.body["challenger_team"]["id"], 1);
  EXPECT_EQ(created.body["challenged"]["id"], 2);
  const std::string base = "api/team-battles/" + Id(created.body["id"]) + "/";
  // As with players, the side that sent the challenge cannot accept it.
  EXPECT_EQ(Post(base + "accept/", Login("EQUIPE01"), {}).status, 403);
  // Members of the team see their team's battles.
  bool seen = false;
  // AGENT01 could not create this battle but belongs to team 1, so it must appear in the same list
  // as their own battles.
  const Json battles = Get("api/battles/all/", Login("AGENT01")).body["results"];
  for (const Json& b : battles) seen = seen || b["id"] == created.body["id"];
  EXPECT_TRUE(seen);
}

TEST_F(SocialTest, ChallengesAreSetInsideOnesScope) {
  // Everything but the target is fixed and valid, so a refusal below depends on who is asking and
  // whom they aim at. The empty description and reward are accepted.
  auto form = [](const char* type, const char* id) {
    return httplib::Params{{"start_date", "2030-01-01"}, {"end_date", "2030-02-01"}, {"name", "Défi"},
                           {"description", ""}, {"type", "1"}, {"target_type", type}, {"target_id", id},
                           {"gauges", "1,3"}, {"coin_reward", "20"}, {"reward", ""}};
  };
  // An agent is refused even for their own team, a leader for another team, and a centre manager
  // for the whole country.
  EXPECT_EQ(Post("api/challenges/", Login("AGENT01"), form("team", "1")).status, 403);
  EXPECT_EQ(Post("api/challenges/", Login("EQUIPE01"), form("team", "2")).status, 403);
  EXPECT_EQ(Post("api/challenges/", Login("CENTRE01"), form("national", "0")).status, 403);
  httplib::Params badGauges = form("team", "1");
  // The old value is erased first because Params can hold several values under one key.
  badGauges.erase("gauges");
  badGauges.emplace("gauges", "1,x");
  EXPECT_EQ(Post("api/challenges/", Login("EQUIPE01"), badGauges).status, 400);
  Answer created = Post("api/challenges/", Login("EQUIPE01"), form("team", "1"));
  ASSERT_EQ(created.status, 201);
  for (const char* key : {"id", "target_name", "target_type", "name", "description", "creator", "type", "start_date",
                          "end_date", "max_winners", "objective", "reward", "coin_reward", "player_coin_reward",
                          "is_winner", "gauges"}) {
    EXPECT_TRUE(created.body.contains(key)) << key;
  }
  EXPECT_FALSE(created.body.contains("resolved_time"));  // not resolved: no key rather than null
  // The text "1,3" has become two gauges.
  EXPECT_EQ(created.body["gauges"].size(), 2u);
  EXPECT_EQ(created.body["target_type"], "team");

  const std::string agent = Login("AGENT01");
  auto listed = [&](const std::string& token) {
    const Json results = Get("api/challenges/", token).body["results"];
    for (const Json& c : results) {
      if (c["id"] == created.body["id"]) return true;
    }
    return false;
  };
  EXPECT_TRUE(listed(agent));
  const std::string mask = "api/challenges/" + Id(created.body["id"]) + "/mask/";
  // Refused before the agent masks it, and for another reason than the 404 below: the challenge
  // exists, but this caller has no part in it.
  EXPECT_EQ(Post(mask, Login("CENTRE01"), {}).status, 403);  // neither its creator nor in its target
  EXPECT_EQ(Post(mask, agent, {}).status, 200);
  // Listed before and gone after, so the mask did the hiding.
  EXPECT_FALSE(listed(agent));
  EXPECT_EQ(Post("api/challenges/99999/mask/", agent, {}).status, 404);
}

TEST_F(SocialTest, ChallengeRules) {
  const std::string leader = Login("EQUIPE01");
  // Takes strings by value, unlike the battle form, so a case can pass a computed id. There is no
  // way to drop a field here; an empty string stands for no gauge.
  auto form = [](std::initializer_list<std::pair<const char*, std::string>> changes) {
    httplib::Params f{{"start_date", "2030-01-01"}, {"end_date", "2030-02-01"}, {"name", "Défi"},
                      {"description", ""},          {"type", "1"},            {"target_type", "team"},
                      {"target_id", "1"},           {"gauges", "1"},          {"coin_reward", "0"},
                      {"reward", ""}};
    for (const auto& [k, v] : changes) {
      f.erase(k);
      f.emplace(k, v);
    }
    return f;
  };
  // The limits are tested on both sides: five gauges pass and six fail, 500 coins pass and 501
  // fail. The last three cases follow the leader's scope: AGENT02 is in their team, AGENT06 is
  // not, and a unit is above them.
  struct Case {
    const char* what;
    httplib::Params form;
    int status;
  } cases[] = {
      {"no gauge", form({{"gauges", ""}}), 400},
      {"six gauges", form({{"gauges", "1,2,3,4,5,6"}}), 400},
      {"five gauges", form({{"gauges", "1,2,3,4,5"}}), 201},
      {"over the budget", form({{"coin_reward", "501"}}), 400},
      {"the whole budget", form({{"coin_reward", "500"}}), 201},
      {"negative reward", form({{"coin_reward", "-1"}}), 400},
      {"a tag in the name", form({{"name", "<size=90>Défi"}}), 400},
      {"ends before it starts", form({{"end_date", "2029-12-01"}}), 400},
      {"a player of the team", form({{"target_type", "player"}, {"target_id", std::to_string(IdOf("AGENT02"))}}), 201},
      {"a player of another team", form({{"target_type", "player"}, {"target_id", std::to_string(IdOf("AGENT06"))}}), 403},
      {"a unit above the leader", form({{"target_type", "unit"}, {"target_id", "1"}}), 403},
  };
  for (const Case& c : cases) EXPECT_EQ(Post("api/challenges/", leader, c.form).status, c.status) << c.what;
  // The counterpart of the refusal given to CENTRE01: DIRECTION may address everyone. This reaches
  // AGENT06 too, so it has to stay after the test that expects this agent to have no challenge.
  EXPECT_EQ(Post("api/challenges/", Login("DIRECTION"), form({{"target_type", "national"}, {"target_id", "0"}})).status,
            201);
}

}  // namespace palmares::server::testing
