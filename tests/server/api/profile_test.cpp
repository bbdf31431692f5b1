// The profile rules: a player edits only their own profile, whole or not at all; a password
// change needs the current password and revokes the player's other sessions; a team leader
// renames their team; another player's record keeps private keys out.
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

namespace {

// The path has no leading slash, the form in which these tests hand paths to Get, Patch and Post.
// IdOf supplies the id, so the tests don't depend on the order in which players were created.
std::string PlayerPath(int64_t id) { return "api/players/" + std::to_string(id) + "/"; }

}  // namespace

using ProfileTest = ServerTest;

// Sends one bad patch after another to the same player, then compares the record with a snapshot
// taken beforehand. Most patches pair an acceptable nickname with one bad field, so a handler that
// saved fields as it checked them would leave "Valide" behind and fail the comparison.
TEST_F(ProfileTest, ProfileFieldsAreCheckedWholeBeforeAnythingIsSaved) {
  const std::string token = Login("AGENT01");
  const std::string self = PlayerPath(IdOf("AGENT01"));
  // Snapshot for the comparison after the loop. It and the later one are const, and the const
  // operator[] of the JSON library needs the key to exist, so AGENT01 must have a birthday here.
  const Json before = Get("api/me/", token).body;
  ASSERT_TRUE(before.is_object());
  // Each row breaks one rule and names the key the 400 answer must carry. Among the less obvious
  // rows, "Bip\xC2\x85" ends in U+0085, a control character in UTF-8; 1990-02-31 is well formed
  // but no real day; 1990-2-3 lacks zero padding; "agent01" is the player's own username in lower
  // case. Password faults are expected at the top level of the answer, not nested under "user".
  struct Case {
    Json patch;
    const char* field;  // the refused field
  } cases[] = {
      {{{"pseudo", ""}}, "pseudo"},
      {{{"pseudo", "   "}}, "pseudo"},
      {{{"pseudo", std::string(31, 'a')}}, "pseudo"},
      {{{"pseudo", "<size=90>Moi</size>"}}, "pseudo"},
      {{{"pseudo", "Tab\there"}}, "pseudo"},
      {{{"pseudo", "Bip\xC2\x85"}}, "pseudo"},
      {{{"pseudo", 12}}, "pseudo"},
      // A valid nickname beside a refused field is not saved either.
      {{{"pseudo", "Valide"}, {"birthday", "1990-02-31"}}, "birthday"},
      {{{"pseudo", "Valide"}, {"birthday", "1899-12-31"}}, "birthday"},
      {{{"pseudo", "Valide"}, {"birthday", "2999-01-01"}}, "birthday"},
      {{{"pseudo", "Valide"}, {"birthday", "1990-2-3"}}, "birthday"},
      {{{"pseudo", "Valide"}, {"birthday", "1990-02-03T00:00:00Z"}}, "birthday"},
      {{{"pseudo", "Valide"}, {"birthday", 19900203}}, "birthday"},
      {{{"pseudo", "Valide"}, {"user", {{"password", "nouveau-mot"}}}}, "old_password"},
      {{{"pseudo", "Valide"}, {"user", {{"password", "nouveau-mot"}, {"old_password", "faux"}}}}, "old_password"},
      {{{"pseudo", "Valide"}, {"user", {{"password", "court"}, {"old_password", "palmares"}}}}, "password"},
      {{{"pseudo", "Valide"}, {"user", {{"password", std::string(129, 'x')}, {"old_password", "palmares"}}}},
       "password"},
      {{{"pseudo", "Valide"}, {"user", {{"password", "agent01"}, {"old_password", "palmares"}}}}, "password"},
  };
  for (const Case& c : cases) {
    Answer a = Patch(self, token, c.patch);
    EXPECT_EQ(a.status, 400) << c.patch.dump();
    ASSERT_TRUE(a.body.is_object()) << c.patch.dump();
    // Presence is asserted before the value is read because operator[] on a non-const object
    // inserts a missing key as null, which would blur the failure message.
    ASSERT_TRUE(a.body.contains(c.field)) << a.body.dump();
    EXPECT_TRUE(a.body[c.field].is_array() && a.body[c.field][0].is_string()) << a.body.dump();
  }
  // Wrong current passwords above count toward the limit: clear them for the tests that follow.
  Srv().Db().Prepare("DELETE FROM password_failures").Run();
  const Json after = Get("api/me/", token).body;
  EXPECT_EQ(after["pseudo"], before["pseudo"]);
  EXPECT_EQ(after["birthday"], before["birthday"]);
  // Login still succeeds, so none of the refused password patches replaced the stored password.
  EXPECT_FALSE(Login("AGENT01").empty());
}

TEST_F(ProfileTest, NicknameIsTrimmedAndBirthdayCanBeClearedAndIsThenLeftOut) {
  const std::string token = Login("AGENT01");
  const std::string self = PlayerPath(IdOf("AGENT01"));
  // 2000-02-29 is a real leap day, since 2000 divides by 400, so the calendar check has to accept
  // it while refusing 1990-02-31 in the test above.
  Answer ok = Patch(self, token, {{"pseudo", "  Étoile du plateau  "}, {"birthday", "2000-02-29"}});
  ASSERT_EQ(ok.status, 200) << ok.body.dump();
  EXPECT_EQ(ok.body["pseudo"], "Étoile du plateau");
  EXPECT_EQ(ok.body["birthday"], "2000-02-29");
  for (const char* key : {"avatar", "coins", "user", "nb_boosters", "challenge_budget"})
    EXPECT_TRUE(ok.body.contains(key)) << key;  // the whole record, as Me gives it
  // JSON null and the empty string both mean "no birthday". The key must then vanish from the
  // patch answer and from api/me/ alike, rather than appear as null.
  for (const Json& cleared : {Json(nullptr), Json("")}) {
    Answer none = Patch(self, token, {{"birthday", cleared}});
    ASSERT_EQ(none.status, 200);
    EXPECT_FALSE(none.body.contains("birthday")) << none.body.dump();
    EXPECT_FALSE(Get("api/me/", token).body.contains("birthday"));
    // Puts a birthday back so that the next round clears a real value instead of passing on one
    // that is already empty.
    ASSERT_EQ(Patch(self, token, {{"birthday", "1990-05-12"}}).status, 200);
  }
}

// An existing player and an id meant to match nobody both give 403, so the status doesn't reveal
// which ids exist.
TEST_F(ProfileTest, OnlyTheOwnIdIsEditedExistingOrNot) {
  const std::string token = Login("AGENT01");
  for (int64_t id : {IdOf("EQUIPE01"), int64_t{99999}}) {
    Answer a = Patch(PlayerPath(id), token, {{"pseudo", "Pirate"}});
    EXPECT_EQ(a.status, 403) << id;
  }
  EXPECT_NE(Get(PlayerPath(IdOf("EQUIPE01")), token).body["pseudo"], "Pirate");
}

TEST_F(ProfileTest, PasswordChangeKeepsTheCallersSessionAndRevokesTheOthers) {
  const std::string caller = Login("CENTRE01");
  // A second login of the same account, held beside the first, stands for another device. Both
  // tokens must work until a change succeeds.
  const std::string other = Login("CENTRE01");
  const std::string self = PlayerPath(IdOf("CENTRE01"));
  Answer wrong = Patch(self, caller, {{"user", {{"password", "tout-neuf-42"}, {"old_password", "pas-le-bon"}}}});
  EXPECT_EQ(wrong.status, 400);
  // The inner braces build a one-element array, so the whole expected body is an object whose
  // "old_password" holds a list with that single sentence.
  EXPECT_EQ(wrong.body, (Json{{"old_password", {"Le mot de passe actuel est incorrect."}}}));
  EXPECT_EQ(Get("api/me/", other).status, 200);  // nothing changed
  Answer ok = Patch(self, caller, {{"user", {{"password", "tout-neuf-42"}, {"old_password", "palmares"}}}});
  ASSERT_EQ(ok.status, 200) << ok.body.dump();
  EXPECT_EQ(ok.body["user"]["username"], "CENTRE01");
  EXPECT_EQ(Get("api/me/", caller).status, 200);
  EXPECT_EQ(Get("api/me/", other).status, 401);
  // The old password must stop working for new logins as well; a refused login is a 400 here,
  // whereas a revoked token is a 401.
  EXPECT_EQ(Post("api/authenticate/", "", {{"username", "CENTRE01"}, {"password", "palmares"}}).status, 400);
  const std::string fresh = Login("CENTRE01", "tout-neuf-42");
  EXPECT_FALSE(fresh.empty());
  // The stored hash is PBKDF2 with a new salt.
  auto s = Srv().Db().Prepare("SELECT password_hash FROM players WHERE username = 'CENTRE01'");
  s.Step();
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with" this prefix.
  EXPECT_EQ(s.Text(0).rfind("pbkdf2_sha256$", 0), 0u);
  // An empty password keeps it.
  ASSERT_EQ(Patch(self, fresh, {{"user", {{"password", ""}}}, {"pseudo", "Centre"}}).status, 200);
  // The patch above carried an empty password and no current one, yet was accepted for its
  // nickname. The login shows that the password from the earlier change survived it.
  EXPECT_FALSE(Login("CENTRE01", "tout-neuf-42").empty());
}

TEST_F(ProfileTest, FiveWrongCurrentPasswordsHoldFurtherChangesBack) {
  const std::string token = Login("UNITE01");
  const std::string self = PlayerPath(IdOf("UNITE01"));
  const Json wrong = {{"user", {{"password", "tout-neuf-42"}, {"old_password", "faux"}}}};
  // Attempts 0 to 4 are each answered 400 and counted; the sixth, on the next line, gets 429
  // without the limit having been announced earlier.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Patch(self, token, wrong).status, 400) << i;
  EXPECT_EQ(Patch(self, token, wrong).status, 429);
  // Even the right one waits, and nothing changed.
  EXPECT_EQ(Patch(self, token, {{"user", {{"password", "tout-neuf-42"}, {"old_password", "palmares"}}}}).status, 429);
  // The old password still logs in, which also shows that failures counted on profile changes
  // don't block authentication.
  EXPECT_FALSE(Login("UNITE01").empty());
  // Other fields of the profile are not held back.
  EXPECT_EQ(Patch(self, token, {{"pseudo", "Unité"}}).status, 200);
}

// Reads two records with one token: for another player the private keys must be absent altogether,
// and for the token's owner the same endpoint must include them.
TEST_F(ProfileTest, AnotherPlayersRecordLeavesPrivateKeysOut) {
  const std::string token = Login("AGENT01");
  Answer other = Get(PlayerPath(IdOf("EQUIPE01")), token);
  ASSERT_EQ(other.status, 200);
  for (const char* key : {"birthday", "coins", "green_tokens", "blue_tokens", "red_tokens", "purple_tokens",
                          "gold_tokens", "nb_boosters", "challenge_budget"})
    EXPECT_FALSE(other.body.contains(key)) << key;
  EXPECT_FALSE(other.body["user"].contains("email"));
  for (const char* key : {"avatar", "id", "pseudo", "role", "tag", "team", "job", "mein_team"})
    EXPECT_TRUE(other.body.contains(key)) << key;
  Answer own = Get(PlayerPath(IdOf("AGENT01")), token);
  ASSERT_EQ(own.status, 200);
  // The birthday is left out of a record once cleared, so this check relies on AGENT01 having one.
  for (const char* key : {"birthday", "coins", "nb_boosters", "challenge_budget"})
    EXPECT_TRUE(own.body.contains(key)) << key;
  EXPECT_TRUE(own.body["user"].contains("email"));
}

TEST_F(ProfileTest, TeamNamesAreTrimmedAndBounded) {
  const std::string leader = Login("EQUIPE01");
  Answer ok = Patch("api/teams/1/", leader, {{"name", "  Equipe Azur  "}});
  ASSERT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body["name"], "Equipe Azur");
  // Empty, blank, 41 characters long, containing markup, and not a string: each must give 400 with
  // the fault under "name".
  for (const Json& bad : {Json(""), Json("  "), Json(std::string(41, 'n')), Json("<b>Nord</b>"), Json(3)}) {
    Answer a = Patch("api/teams/1/", leader, {{"name", bad}});
    EXPECT_EQ(a.status, 400) << bad.dump();
    EXPECT_TRUE(a.body.contains("name")) << a.body.dump();
  }
  // The name is still the trimmed one from the accepted patch, so no refused value was stored.
  EXPECT_EQ(Get("api/teams/1/", leader).body["name"], "Equipe Azur");
}

}  // namespace palmares::server::testing
