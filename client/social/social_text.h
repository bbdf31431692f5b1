#pragma once
// What the social page says about its records, in French: times, periods, battle states,
// stakes and names. Pure functions of the records and the user's ids, so that the page and
// its tests agree on every text.
#include <cstdint>
#include <string>

#include "client/core/date_time.h"
#include "client/data/social_records.h"

namespace social {

// The user's side: player id, team id, and whether they lead that team.
struct Viewer {
  int64_t playerId = 0;
  int64_t teamId = 0;
  bool teamLeader = false;
};

// A message time ("2026-03-05T14:30:00Z", UTC) as the user reads it on the local clock:
// "14:30" the same day, "Hier" the day before, "5 mars" in the same year, "5 mars 2025"
// otherwise; the server's text when it does not read as a time.
std::string MessageTime(const std::string& isoUtc, const DateTime& now);
// "yyyy-MM-dd" → "05/03/2026"; the text itself when it is not such a day.
std::string Day(const std::string& day);
// A period [start, end) as "du 05/03 au 11/03/2026" (the end shown is the last day in it).
std::string Period(const std::string& start, const std::string& endExclusive);

// A team battle has no player sides.
bool IsTeamBattle(const Battle& battle);
// The side the viewer stands on: 1 challenger, 2 challenged, 0 neither.
int SideOf(const Battle& battle, const Viewer& viewer);
// Pending and waiting for this viewer's answer (the challenged player, or the challenged
// team's leader).
bool AwaitsAnswerOf(const Battle& battle, const Viewer& viewer);
// « En attente de votre réponse », « En attente de l'adversaire », « Accepté », « Refusé »,
// « Terminé – gagné / perdu / égalité », « Annulé ».
std::string StatusText(const Battle& battle, const Viewer& viewer);
// The two sides' names ("Chloé Durand", a team's name), challenger first.
std::string SideName(const Battle& battle, bool challenger);
// Stake colour names by token id 0–4 (« vert » … « or »); « aucune mise » otherwise.
std::string StakeText(const std::optional<int32_t>& token);

// A participant's shown name: nickname, else first and last names, else the user name.
std::string NameOf(const Participant& p);
// The other participants' names joined by ", " (the user's own name when alone).
std::string OthersOf(const Conversation& conversation, int64_t playerId);
// The first other participant (the picture shown on the line), or none.
const Participant* FirstOther(const Conversation& conversation, int64_t playerId);

// A number as the lists show it: no decimals for whole numbers, else one, French comma.
std::string Figure(double value);

}  // namespace social
