/*
 * Turns the social page's records into the French texts it shows, and works out where the viewer
 * stands in a battle. Dates pass through one reader that rejects malformed days, and a text it
 * rejects is shown as received. The battle functions build on one another: team or player battle
 * first, then the viewer's side, then whether an answer is awaited, then the status wording.
 * Participants' names go through one fallback chain, so a person reads the same in battles and
 * conversations.
 */
#include "client/social/social_text.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace social {

namespace {
const char* const kMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                               "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// Reads only the start of the text, so "2026-03-05T14:30:00Z" passes as a day. Callers may use y,
// m and d only after true: a text under ten characters leaves them untouched.
bool ReadDay(const std::string& text, int& y, int& m, int& d) {
  return text.size() >= 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 && m >= 1 && m <= 12 &&
         d >= 1 && d <= 31;
}

std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}
}  // namespace

std::string MessageTime(const std::string& isoUtc, const DateTime& now) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!ReadDay(isoUtc, y, mo, d)) return isoUtc;
  // Offset 11 skips the day and its separator; without at least "hh:mm" there, the time stays
  // midnight UTC.
  if (isoUtc.size() >= 16) std::sscanf(isoUtc.c_str() + 11, "%2d:%2d:%2d", &h, &mi, &s);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  const DateTime local = DateTime::FromSecondsSinceEpoch(static_cast<int64_t>(timegm(&tm)));
  // Calendar days are subtracted, not hours: a message from 23:50 read at 00:10 gives 1, hence
  // "Hier". A message dated after today gives a negative count and falls through to the dated
  // form.
  const int64_t days = now.Date().DaysSinceEpoch() - local.Date().DaysSinceEpoch();
  if (days == 0) return TwoDigits(local.Hour()) + ":" + TwoDigits(local.Minute());
  if (days == 1) return "Hier";
  std::string text = std::to_string(local.Day()) + " " + kMonths[local.Month() - 1];
  if (local.Year() != now.Year()) text += " " + std::to_string(local.Year());
  return text;
}

std::string Day(const std::string& day) {
  int y, m, d;
  if (!ReadDay(day, y, m, d)) return day;
  return TwoDigits(d) + "/" + TwoDigits(m) + "/" + std::to_string(y);
}

std::string Period(const std::string& start, const std::string& endExclusive) {
  int y1, m1, d1, y2, m2, d2;
  if (!ReadDay(start, y1, m1, d1) || !ReadDay(endExclusive, y2, m2, d2)) return start + " – " + endExclusive;
  // DateTime carries the step back across months and years: "2025-12-29" to "2026-01-05" gives "du
  // 29/12/2025 au 04/01/2026", the start year shown because the two years differ.
  const DateTime last = DateTime(y2, m2, d2).AddDays(-1);
  std::string from = TwoDigits(d1) + "/" + TwoDigits(m1);
  if (y1 != last.Year()) from += "/" + std::to_string(y1);
  return "du " + from + " au " + TwoDigits(last.Day()) + "/" + TwoDigits(last.Month()) + "/" +
         std::to_string(last.Year());
}

bool IsTeamBattle(const Battle& battle) { return battle.ChallengerPlayer.Id == 0 && battle.ChallengedPlayer.Id == 0; }

int SideOf(const Battle& battle, const Viewer& viewer) {
  if (IsTeamBattle(battle)) {
    // A viewer without a team has id 0, which must not match a side whose team id is also 0.
    if (viewer.teamId == 0) return 0;
    return battle.ChallengerTeam.Id == viewer.teamId ? 1 : battle.ChallengedTeam.Id == viewer.teamId ? 2 : 0;
  }
  return battle.ChallengerPlayer.Id == viewer.playerId ? 1 : battle.ChallengedPlayer.Id == viewer.playerId ? 2 : 0;
}

bool AwaitsAnswerOf(const Battle& battle, const Viewer& viewer) {
  if (battle.Status != static_cast<int>(e_BattleStatus::Pending) || SideOf(battle, viewer) != 2) return false;
  return !IsTeamBattle(battle) || viewer.teamLeader;
}

std::string StatusText(const Battle& battle, const Viewer& viewer) {
  switch (static_cast<e_BattleStatus>(battle.Status)) {
    case e_BattleStatus::Pending:
      if (AwaitsAnswerOf(battle, viewer)) return "En attente de votre réponse";
      // Side 2 gets here only in a team battle whose viewer does not lead the team.
      return SideOf(battle, viewer) == 2 ? "En attente du responsable d'équipe" : "En attente de l'adversaire";
    case e_BattleStatus::Accepted: return "Accepté";
    case e_BattleStatus::Rejected: return "Refusé";
    case e_BattleStatus::Canceled: return "Annulé";
    case e_BattleStatus::Finished: {
      if (battle.Winner == 0) return "Terminé – égalité";
      const bool team = IsTeamBattle(battle);
      const int64_t mine = team ? viewer.teamId : viewer.playerId;
      return battle.Winner == mine ? "Terminé – gagné" : "Terminé – perdu";
    }
  }
  return "";
}

std::string SideName(const Battle& battle, bool challenger) {
  if (IsTeamBattle(battle)) return challenger ? battle.ChallengerTeam.Name : battle.ChallengedTeam.Name;
  return NameOf(challenger ? battle.ChallengerPlayer : battle.ChallengedPlayer);
}

std::string StakeText(const std::optional<int32_t>& token) {
  static const char* names[] = {"vert", "bleu", "rouge", "violet", "or"};
  if (!token || *token < 0 || *token > 4) return "aucune mise";
  return std::string("jeton ") + names[*token];
}

// First and last names win, with a space only when both exist; Pseudo serves when both are empty,
// and Username comes last.
std::string NameOf(const Participant& p) {
  std::string full = p.User.FirstName;
  if (!p.User.LastName.empty()) full += (full.empty() ? "" : " ") + p.User.LastName;
  if (!full.empty()) return full;
  if (!p.Pseudo.empty()) return p.Pseudo;
  return p.User.Username;
}

std::string OthersOf(const Conversation& conversation, int64_t playerId) {
  std::string names;
  for (const Participant& p : conversation.ParticipantList) {
    if (p.Id == playerId) continue;
    if (!names.empty()) names += ", ";
    names += NameOf(p);
  }
  if (names.empty() && !conversation.ParticipantList.empty()) names = NameOf(conversation.ParticipantList.front());
  return names;
}

const Participant* FirstOther(const Conversation& conversation, int64_t playerId) {
  for (const Participant& p : conversation.ParticipantList)
    if (p.Id != playerId) return &p;
  return nullptr;
}

std::string Figure(double value) {
  char buffer[32];
  // The tolerance absorbs rounding noise: 2.9999999999 shows as "3", while 12.34 shows as "12,3".
  if (std::fabs(value - std::round(value)) < 1e-9) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
  }
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

}  // namespace social
