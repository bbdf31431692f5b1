// Look-ups over the loaded reference data: linear scans in stored order, first match wins.
#include <cstdio>

#include "client/data/data_handler.h"
#include "client/data/relation_records.h"

namespace {

// The first record of the list whose Id equals id, sharing ownership of the list.
template <class T>
std::shared_ptr<T> FindById(const std::shared_ptr<std::vector<T>>& list, std::optional<int64_t> id) {
  // An absent id finds nothing, so optional fields of a record can be passed straight in without a
  // test by the caller.
  if (!list || !id) return nullptr;
  // The pointer returned aims at the element inside the list, so a change made through it changes
  // the loaded data. Sharing ownership keeps the vector alive, but does not stop its elements from
  // moving: do not add to or remove from a loaded list in place while such pointers are held.
  for (auto& record : *list)
    if (record.Id == *id) return std::shared_ptr<T>(list, &record);
  return nullptr;
}

// A new object is made on each call, so a caller that changes its placeholder does not affect
// anyone else's.
template <class T>
std::shared_ptr<T> Placeholder(T (*make)()) {
  return std::make_shared<T>(make());
}

// The records below hold no handler of their own and reach the loaded lists through this one; it
// can be null, and each of them tests for that.
DataHandler* Handler() { return DataHandler::Instance(); }

}  // namespace

// An Id of -1 is how callers recognise a placeholder. Unit is -1 as well, so that following the
// team to its unit finds no ordinary record and the next fallback is tried.
Team PlaceholderTeam() {
  Team t;
  t.Id = -1;
  t.Unit = -1;
  return t;
}
Unit PlaceholderUnit() {
  Unit u;
  u.Id = -1;
  return u;
}
Center PlaceholderCenter() {
  Center c;
  c.Id = -1;
  return c;
}
Job PlaceholderJob() {
  Job j;
  j.Id = -1;
  return j;
}

std::string DataHandler::LoadPseudoMe() const {
  return gameData->Me ? gameData->Me->Pseudo.value_or("") : std::string();
}

// Two dates stand for two different cases: 1 January 1900 when there is no player or no birthday,
// and 1 January of year 1 when there is a text that neither form can read.
DateTime DataHandler::LoadBirthdayMe() const {
  if (!gameData->Me || !gameData->Me->Birthday) return DateTime(1900, 1, 1);
  const std::string& text = *gameData->Me->Birthday;
  // The server's ISO form, then the day-first form of fr-FR.
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The ranges are checked before a DateTime is built from the numbers. This does not know the
  // length of each month; the comparison of the day further down covers that.
  auto valid = [&] { return m >= 1 && m <= 12 && d >= 1 && d <= 31 && y >= 1; };
  // The final %c shows whether anything follows the date. "2001-05-09" gives 3 conversions;
  // "2001-05-09T00:00:00" gives 4 with tail 'T' and is accepted; "2001-05-09x" also gives 4 but
  // its tail is refused.
  if ((std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 ||
       (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 4 && (tail == 'T' || tail == ' '))) &&
      valid()) {
    DateTime date(y, m, d);
    // 2001-02-30 passes the range test although February has no such day. The date is returned
    // only if it kept the day that was read.
    if (date.Day() == d) return date;
  }
  // Here nothing may follow the year: "09/05/2001" gives 3 conversions and is read as 9 May, while
  // a text with a time behind it gives 4 and is refused.
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &d, &m, &y, &tail) == 3 && valid()) {
    DateTime date(y, m, d);
    if (date.Day() == d) return date;
  }
  return DateTime(1, 1, 1);
}

std::optional<std::string> DataHandler::LoadActivityMe() const {
  return gameData->Me ? gameData->Me->Tag : std::nullopt;
}

// Team is tried first and mein_team only if the first is absent or not in the list. The result is
// never null, which LoadUnitMe relies on when it reads Unit straight from it.
std::shared_ptr<Team> DataHandler::LoadTeamMe() const {
  const auto& me = gameData->Me;
  if (me) {
    if (auto t = FindById(gameData->TeamList, me->Team)) return t;
    if (auto t = FindById(gameData->TeamList, me->mein_team)) return t;
  }
  return Placeholder(PlaceholderTeam);
}

// The unit of the player's team wins over the player's own mein_unit. Without a team, the
// placeholder's Unit of -1 normally matches nothing, and mein_unit is tried next.
std::shared_ptr<Unit> DataHandler::LoadUnitMe() const {
  if (auto u = FindById(gameData->UnitList, LoadTeamMe()->Unit)) return u;
  if (gameData->Me)
    if (auto u = FindById(gameData->UnitList, gameData->Me->mein_unit)) return u;
  return Placeholder(PlaceholderUnit);
}

std::shared_ptr<Center> DataHandler::LoadCenterMe() const {
  auto unit = LoadUnitMe();
  if (!unit || unit->Id == -1) return LoadNullCenter();
  // This can be null when the unit names a centre that is not in the list. The placeholder comes
  // only from the branch above, so callers have to test the pointer.
  return FindById(gameData->CenterList, unit->Center);
}

// Despite its name, this first looks for the player's own mein_center and gives the placeholder
// only when that finds nothing. LoadCenterMe uses it when there is no unit to follow.
std::shared_ptr<Center> DataHandler::LoadNullCenter() const {
  if (gameData->Me)
    if (auto c = FindById(gameData->CenterList, gameData->Me->mein_center)) return c;
  return Placeholder(PlaceholderCenter);
}

std::shared_ptr<Job> DataHandler::LoadJobMe() const {
  if (gameData->Me)
    if (auto j = FindById(gameData->JobList, std::optional<int64_t>(gameData->Me->Job))) return j;
  return Placeholder(PlaceholderJob);
}

// An unknown gauge gives null, whereas the job, team, unit and centre look-ups by id give a
// placeholder.
std::shared_ptr<Gauge> DataHandler::LoadGaugeById(std::optional<int64_t> gaugeId) const {
  return FindById(gameData->GaugeList, gaugeId);
}

std::shared_ptr<Job> DataHandler::LoadJobById(std::optional<int64_t> _jobId) const {
  if (auto j = FindById(gameData->JobList, _jobId)) return j;
  return Placeholder(PlaceholderJob);
}

// The second id counts only if the first finds no record, even when the first is present: ids 7
// and 3 with only team 3 loaded give team 3. A caller that needs exactly the first must compare
// the Id of the result.
std::shared_ptr<Team> DataHandler::LoadTeamById(std::optional<int64_t> _teamId,
                                                std::optional<int64_t> _meinTeamId) const {
  if (auto t = FindById(gameData->TeamList, _teamId)) return t;
  if (auto t = FindById(gameData->TeamList, _meinTeamId)) return t;
  return Placeholder(PlaceholderTeam);
}

std::shared_ptr<Unit> DataHandler::LoadUnitById(std::optional<int64_t> _unitId,
                                                std::optional<int64_t> _meinUnitId) const {
  if (auto u = FindById(gameData->UnitList, _unitId)) return u;
  if (auto u = FindById(gameData->UnitList, _meinUnitId)) return u;
  return Placeholder(PlaceholderUnit);
}

std::shared_ptr<Center> DataHandler::LoadCenterById(std::optional<int64_t> _centerId,
                                                    std::optional<int64_t> _meinCenterId) const {
  if (auto c = FindById(gameData->CenterList, _centerId)) return c;
  if (auto c = FindById(gameData->CenterList, _meinCenterId)) return c;
  return Placeholder(PlaceholderCenter);
}

// The teams are copies, in stored order, so changing them does not touch the loaded list. An
// absent id gives an empty list, not every team.
std::vector<Team> DataHandler::LoadTeamsByUnit(std::optional<int64_t> _unitId) const {
  std::vector<Team> out;
  if (!gameData->TeamList || !_unitId) return out;
  for (const auto& t : *gameData->TeamList)
    if (t.Unit == _unitId) out.push_back(t);
  return out;
}

std::vector<Unit> DataHandler::LoadUnitsByCenter(std::optional<int64_t> _centerId) const {
  std::vector<Unit> out;
  if (!gameData->UnitList || !_centerId) return out;
  for (const auto& u : *gameData->UnitList)
    if (u.Center == _centerId) out.push_back(u);
  return out;
}

std::vector<Team> DataHandler::LoadTeamsByCenter(std::optional<int64_t> _centerId) const {
  std::vector<Team> out;
  if (!gameData->TeamList || !_centerId) return out;
  // A team does not name its centre, so it is found through its unit. That scans the unit list
  // once for each team, and -1 as second id means there is no real fallback. LoadUnitById never
  // returns null, so Center can be read directly.
  for (const auto& t : *gameData->TeamList)
    if (LoadUnitById(t.Unit, -1)->Center == _centerId) out.push_back(t);
  return out;
}

// ---- record helpers ----

std::shared_ptr<Team> PlayerDetails::LoadTeam() const {
  // Without a handler there are no lists to search, so the placeholder is given and callers never
  // get null.
  if (auto* h = Handler()) return h->LoadTeamById(Team, mein_team);
  return std::make_shared<::Team>(PlaceholderTeam());
}

std::shared_ptr<Unit> PlayerDetails::LoadUnit() const {
  // Follows the team to its unit, so a player whose team is known gets that team's unit before
  // mein_unit is considered.
  if (auto* h = Handler()) return h->LoadUnitById(LoadTeam()->Unit, mein_unit);
  return std::make_shared<::Unit>(PlaceholderUnit());
}

std::shared_ptr<Center> PlayerDetails::LoadCenter() const {
  // The chain goes on from team to unit to centre. Each step gives at least a placeholder, which
  // is why the result of LoadUnit can be followed without a test; mein_center is used when the
  // chain finds no loaded centre.
  if (auto* h = Handler()) return h->LoadCenterById(LoadUnit()->Center, mein_center);
  return std::make_shared<::Center>(PlaceholderCenter());
}

std::shared_ptr<Unit> Team::LoadUnit() const {
  if (auto* h = Handler()) return h->LoadUnitById(Unit, -1);
  return std::make_shared<::Unit>(PlaceholderUnit());
}

std::shared_ptr<Center> Unit::LoadCenter() const {
  if (auto* h = Handler()) return h->LoadCenterById(Center, -1);
  return std::make_shared<::Center>(PlaceholderCenter());
}

// Can be null when the gauge is not loaded, while GetJob below falls back to a placeholder.
std::shared_ptr<Gauge> SoloJobGauge::ToGauge(DataHandler& dataHandler) const { return dataHandler.LoadGaugeById(Id); }

std::shared_ptr<Job> JobGauges::GetJob(DataHandler& dataHandler) const { return dataHandler.LoadJobById(JobId); }
