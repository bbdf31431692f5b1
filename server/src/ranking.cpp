/*
 * Turns stored gauge rows into ranked lines. PlayerSums() totals a gauge per player over a period,
 * RankSubjects() groups those totals by the player, team, unit or centre that the Organisation
 * gives each player, and OrderAndRank() sorts the groups and numbers them; ThresholdsOf() scales a
 * gauge's daily objectives to the same period and group. Periods are half-open, with the end day
 * excluded, and days are "YYYY-MM-DD" texts whose zero padding makes string order the same as date
 * order, which many comparisons here depend on.
 */
#include "server/src/ranking.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace palmares::server {

namespace {

// Reads fixed positions, so the text must be "YYYY-MM-DD"; std::stoi throws on anything but digits
// there. A day past the month's end rolls over: "2024-02-30" becomes 1 March 2024.
std::chrono::sys_days ParseDay(const std::string& text) {
  int y = std::stoi(text.substr(0, 4));
  unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  unsigned d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

std::string DayText(std::chrono::sys_days day) {
  std::chrono::year_month_day ymd{day};
  // Ten characters and the terminator for a four-digit year. The padding must stay: without it
  // "2024-9-01" would sort after "2024-10-01".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buffer;
}

// First day of the month of `day`, or of the next month when `day` is not a first.
std::string MonthStartAtOrAfter(const std::string& day) {
  // A first is answered unchanged. Otherwise year_month arithmetic carries over the year:
  // "2024-12-15" gives "2025-01-01".
  if (day.compare(8, 2, "01") == 0) return day;
  std::chrono::year_month_day ymd{ParseDay(day)};
  auto next = std::chrono::year_month{ymd.year(), ymd.month()} + std::chrono::months{1};
  return DayText(std::chrono::sys_days{next / std::chrono::day{1}});
}

std::string MonthStartAtOrBefore(const std::string& day) { return day.substr(0, 8) + "01"; }


}  // namespace

// `to` is not counted: from "2024-02-28" to "2024-03-01" is 2 days in a leap year. Negative when
// `to` comes first.
int64_t DaysBetween(const std::string& from, const std::string& to) {
  return (ParseDay(to) - ParseDay(from)).count();
}

// Answers 0 for a day, 1 for a week, 2 for a month, 3 for a quarter, 4 for a year, and nothing for
// any other span. Only calendar-aligned periods count: seven days starting on a Tuesday have no
// periodicity.
std::optional<int> PeriodicityOf(const Period& period) {
  using namespace std::chrono;
  const sys_days start = ParseDay(period.start), end = ParseDay(period.end);
  const int64_t days = (end - start).count();
  if (days == 1) return 0;
  if (days == 7 && weekday{start} == Monday) return 1;
  const year_month_day s{start};
  // Month, quarter and year all start on a first, so the rest needs only to compare ends.
  if (s.day() != day{1}) return std::nullopt;
  const year_month ym{s.year(), s.month()};
  if (sys_days{(ym + months{1}) / day{1}} == end) return 2;
  const unsigned month = static_cast<unsigned>(s.month());
  // Quarters start in months 1, 4, 7 and 10, where (month - 1) % 3 is 0. From 2024-04-01 to
  // 2024-07-01 is one; from 2024-05-01 to 2024-08-01 is not, though as many months long.
  if ((month - 1) % 3 == 0 && sys_days{(ym + months{3}) / day{1}} == end) return 3;
  if (month == 1 && sys_days{(ym + months{12}) / day{1}} == end) return 4;
  return std::nullopt;
}

namespace {

// GaugeInfoFromRow() reads these columns by position, so any change to the list must be made there
// too.
constexpr const char* kGaugeInfoSelect =
    "SELECT id, name, icon, primary_rank, secondary_rank, priority, objective_red, objective_green, "
    "objective_blue, objective_purple, objective_gold, min_total, min_total_2, min_total_3, min_total_4 FROM gauges";

GaugeInfo GaugeInfoFromRow(const Statement& s) {
  GaugeInfo g;
  g.id = s.Int(0);
  g.name = s.Text(1);
  g.icon = s.Text(2);
  g.primaryRank = static_cast<int>(s.Int(3));
  g.secondaryRank = static_cast<int>(s.Int(4));
  g.priority = s.Int(5);
  // Columns 6 to 10 are the objectives from red to gold, which is why index 0 is the red one in
  // ThresholdsOf(). Columns 11 to 14 are the four minimum totals.
  for (int i = 0; i < 5; ++i) g.objectives[i] = s.Real(6 + i);
  for (int i = 0; i < 4; ++i) g.minTotal[i] = s.Int(11 + i);
  return g;
}

}  // namespace

std::optional<GaugeInfo> LoadGauge(Database& db, int64_t id) {
  auto s = db.PrepareCached(std::string(kGaugeInfoSelect) + " WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return GaugeInfoFromRow(s);
}

std::vector<GaugeInfo> LoadGauges(Database& db) {
  std::vector<GaugeInfo> out;
  // The id settles equal priorities, so the order is the same at each call.
  auto s = db.PrepareCached(std::string(kGaugeInfoSelect) + " ORDER BY priority, id");
  while (s.Step()) out.push_back(GaugeInfoFromRow(s));
  return out;
}

// 0 means no such place, as Load() stores it. National also gives 0, which puts all players under
// one subject.
int64_t PlayerPlace::At(int level) const {
  switch (level) {
    case kPlayer: return id;
    case kTeam: return team;
    case kUnit: return unit;
    case kCenter: return center;
    default: return 0;
  }
}

// Left joins keep players who have no team or unit, and COALESCE turns each missing id into 0. A
// team's own unit comes before the player's mein_unit, and a unit's own centre before mein_center.
// Disabled players aren't loaded, so RankSubjects() drops their values for want of a place.
Organisation Organisation::Load(Database& db) {
  Organisation org;
  // Managers without a team sit where their mein_* columns say, like PlacementOf.
  auto p = db.Prepare(
      "SELECT p.id, COALESCE(p.team_id, p.mein_team, 0), COALESCE(t.unit_id, p.mein_unit, 0), "
      "COALESCE(u.center_id, p.mein_center, 0), COALESCE(p.job_id, 0), p.tag, p.first_name || ' ' || p.last_name, "
      "p.avatar_thumbnail FROM players p LEFT JOIN teams t ON t.id = COALESCE(p.team_id, p.mein_team) "
      "LEFT JOIN units u ON u.id = COALESCE(t.unit_id, p.mein_unit) WHERE p.enabled = 1");
  org.players.reserve(512);
  while (p.Step()) {
    PlayerPlace place{p.Int(0), p.Int(1), p.Int(2), p.Int(3), p.Int(4), p.Text(5), p.Text(6), p.Text(7)};
    org.players.emplace(place.id, std::move(place));
  }
  // The three tables share one column order: id, name, icon, parent, owner. A team's parent is its
  // unit and a unit's is its centre; centres have 0.
  auto load = [&](const char* sql, std::unordered_map<int64_t, Entity>& into) {
    auto s = db.Prepare(sql);
    while (s.Step()) into.emplace(s.Int(0), Entity{s.Text(1), s.Text(2), s.Int(3), s.Int(4)});
  };
  load("SELECT id, name, icon, COALESCE(unit_id, 0), COALESCE(owner_id, 0) FROM teams", org.teams);
  load("SELECT id, name, icon, COALESCE(center_id, 0), COALESCE(owner_id, 0) FROM units", org.units);
  load("SELECT id, name, icon, 0, COALESCE(owner_id, 0) FROM centers", org.centers);
  return org;
}

// All the listed levels must match, so an empty list lets everyone through, as does a national
// entry. A job filter needs both the job id and the tag to match.
bool Scope::Contains(const PlayerPlace& p) const {
  for (const auto& [level, id] : levels) {
    if (level != kNational && p.At(level) != id) return false;
  }
  return !job || (p.job == job->first && p.tag == job->second);
}

// Adding `players` is right when merging different players; PlayerSums(), which merges parts of
// one player, sets it again afterwards.
void Sums::Add(const Sums& other) {
  for (int c = 0; c < 4; ++c) {
    value[c] += other.value[c];
    total[c] += other.total[c];
  }
  rows += other.rows;
  players += other.players;
}

std::unordered_map<int64_t, Sums> PlayerSums(Database& db, int64_t gaugeId, const Period& period) {
  std::unordered_map<int64_t, Sums> out;
  // An empty or reversed period has no sums.
  if (period.start >= period.end) return out;
  out.reserve(512);
  // Whole months [m1, m2) from the roll-up; the days before m1 and from m2 on from the daily rows.
  // Each part is summed in SQL; a player's parts are added here.
  auto addPart = [&](const std::string& sql, const std::string& from, const std::string& to) {
    // A part can be empty: a period starting on a first has no days before its first whole month.
    if (from >= to) return;
    auto s = db.PrepareCached(sql);
    s.Bind(1, gaugeId).Bind(2, from).Bind(3, to);
    while (s.Step()) {
      Sums part;
      // Values and totals alternate from column 1: for c = 3 they are columns 7 and 8, and the row
      // count is column 9. Every query given to addPart must keep this layout.
      for (int c = 0; c < 4; ++c) {
        part.value[c] = s.Real(1 + 2 * c);
        part.total[c] = s.Real(2 + 2 * c);
      }
      part.rows = s.Int(9);
      Sums& sums = out[s.Int(0)];
      sums.Add(part);
      // Set, not added: a player may appear in all three parts but counts as one.
      sums.players = 1;
    }
  };
  const char* daily =
      "SELECT player_id, SUM(value), SUM(total), SUM(value_2), SUM(total_2), SUM(value_3), SUM(total_3), "
      "SUM(value_4), SUM(total_4), COUNT(*) FROM gauge_values WHERE gauge_id = ?1 AND day >= ?2 AND day < ?3 "
      "GROUP BY player_id";
  // From 2024-01-20 to 2024-03-10, m1 is 2024-02-01 and m2 is 2024-03-01: the daily rows give 20
  // to 31 January and 1 to 9 March, the roll-up gives February.
  const std::string m1 = MonthStartAtOrAfter(period.start), m2 = MonthStartAtOrBefore(period.end);
  // No whole month inside, as from 2024-01-20 to 2024-02-10, where both are 2024-02-01. A single
  // daily query then covers the period; going on would split it needlessly, or count days twice
  // when m1 is past m2.
  if (m1 >= m2) {
    addPart(daily, period.start, period.end);
    return out;
  }
  addPart(daily, period.start, m1);
  // One month: its rows come in key order and need no grouping.
  const bool oneMonth = MonthStartAtOrAfter(DayText(ParseDay(m1) + std::chrono::days(1))) == m2;
  // The one-month query has no use for the end, but addPart binds three values; "?3 <> ''" gives
  // the third a place and is true for any date.
  addPart(oneMonth ? "SELECT player_id, value, total, value_2, total_2, value_3, total_3, value_4, total_4, nb_rows "
                     "FROM gauge_months WHERE gauge_id = ?1 AND month = ?2 AND ?3 <> ''"
                   : "SELECT player_id, SUM(value), SUM(total), SUM(value_2), SUM(total_2), SUM(value_3), "
                     "SUM(total_3), SUM(value_4), SUM(total_4), SUM(nb_rows) FROM gauge_months "
                     "WHERE gauge_id = ?1 AND month >= ?2 AND month < ?3 GROUP BY player_id",
          m1, m2);
  addPart(daily, m2, period.end);
  return out;
}

// The smaller of the two red thresholds, rounded up and never below 1: 180 and 160.5 give 161.
double Thresholds::ObjectiveDivisor() const { return std::max(1.0, std::ceil(std::min(rel[0], relRng[0]))); }

// A ratio doesn't grow with time or people, so its objectives are taken as they are. Otherwise,
// with 2 a day over 30 days for 3 players with 80 rows: `plain` is 2 * 30 = 60, `rel` is 60 * 3 =
// 180, and `relRng` is 2 * 80 = 160, counting the rows present instead of the full period.
Thresholds ThresholdsOf(const GaugeInfo& gauge, const Sums& sums, int64_t periodDays) {
  Thresholds t;
  for (int i = 0; i < 5; ++i) {
    const double daily = gauge.objectives[i];
    if (gauge.IsRatio()) {
      t.plain[i] = t.rel[i] = t.relRng[i] = daily;
    } else {
      t.plain[i] = daily * static_cast<double>(periodDays);
      // At least one player and one row, so that a subject without data keeps non-zero thresholds.
      t.rel[i] = t.plain[i] * static_cast<double>(std::max<int64_t>(1, sums.players));
      t.relRng[i] = daily * static_cast<double>(std::max<int64_t>(1, sums.rows));
    }
  }
  // A red objective of 0 would divide the objective figure by zero on the client.
  t.plain[0] = std::max(1.0, t.plain[0]);
  t.rel[0] = std::max(1.0, t.rel[0]);
  t.relRng[0] = std::max(1.0, t.relRng[0]);
  return t;
}

// The view points into `org`, or at a literal for national, so it must not outlive the
// organisation. An unknown id gives an empty name.
std::string_view SubjectName(const Organisation& org, int level, int64_t id) {
  auto named = [&](const std::unordered_map<int64_t, Entity>& m) -> std::string_view {
    auto it = m.find(id);
    return it == m.end() ? std::string_view() : std::string_view(it->second.name);
  };
  switch (level) {
    case kPlayer: {
      auto it = org.players.find(id);
      return it == org.players.end() ? std::string_view() : std::string_view(it->second.name);
    }
    case kTeam: return named(org.teams);
    case kUnit: return named(org.units);
    case kCenter: return named(org.centers);
    default: return "National";
  }
}

std::string SubjectIcon(const Organisation& org, int level, int64_t id) {
  auto icon = [&](const std::unordered_map<int64_t, Entity>& m) {
    auto it = m.find(id);
    return it == m.end() ? std::string() : it->second.icon;
  };
  switch (level) {
    case kPlayer: {
      auto it = org.players.find(id);
      return it == org.players.end() ? std::string() : it->second.icon;
    }
    case kTeam: return icon(org.teams);
    case kUnit: return icon(org.units);
    case kCenter: return icon(org.centers);
    default: return "";
  }
}

std::vector<RankedLine> RankSubjects(const Organisation& org, const std::unordered_map<int64_t, Sums>& perPlayer,
                                     const Scope& scope, int level, RankBy rankBy, const GaugeInfo& gauge,
                                     int64_t periodDays) {
  std::unordered_map<int64_t, Sums> bySubject;
  // Each entry carries players = 1, so a group's `players` ends up as the number of its players
  // with rows in the period, not its full membership. ThresholdsOf() scales by that number.
  for (const auto& [playerId, sums] : perPlayer) {
    auto place = org.players.find(playerId);
    if (place == org.players.end() || !scope.Contains(place->second)) continue;
    const int64_t subject = place->second.At(level);
    if (level != kNational && subject <= 0) continue;  // e.g. a manager without a team, by team
    bySubject[subject].Add(sums);
  }
  std::vector<RankedLine> lines;
  lines.reserve(bySubject.size());
  for (auto& [subject, sums] : bySubject) {
    RankedLine line;
    line.subject = subject;
    line.sums = sums;
    line.name = SubjectName(org, level, subject);
    switch (rankBy) {
      case RankBy::Value: line.figure = sums.value[0]; break;
      case RankBy::Ratio:
        // With a total of 0 there is no ratio: the figure stays empty and the line is placed last
        // instead of being ranked as 0.
        if (sums.total[0] != 0) line.figure = sums.value[0] / sums.total[0];
        break;
      case RankBy::Objective:
        // With the group's own thresholds, so large and small teams compare: a value of 320
        // against a divisor of 160 gives 2.
        line.figure = sums.value[0] / ThresholdsOf(gauge, sums, periodDays).ObjectiveDivisor();
        break;
    }
    lines.push_back(std::move(line));
  }
  OrderAndRank(lines);
  return lines;
}

// Lines without a figure go last, the others from high to low. Name and then id settle equal
// figures, giving one definite order whatever the hash map's iteration order was.
void OrderAndRank(std::vector<RankedLine>& lines) {
  std::sort(lines.begin(), lines.end(), [](const RankedLine& a, const RankedLine& b) {
    if (a.figure.has_value() != b.figure.has_value()) return a.figure.has_value();
    if (a.figure && *a.figure != *b.figure) return *a.figure > *b.figure;
    if (a.name != b.name) return a.name < b.name;
    return a.subject < b.subject;
  });
  for (size_t i = 0; i < lines.size(); ++i) {
    // Equal figures share a rank and the next one skips: 90, 80, 80, 70 rank 1, 2, 2, 4. Two empty
    // figures compare equal, so all lines without one share a rank too.
    const bool tied = i > 0 && lines[i].figure == lines[i - 1].figure;
    lines[i].rank = tied ? lines[i - 1].rank : static_cast<int>(i) + 1;
  }
}

// Fills in the levels above the subject, leaving those below at their defaults. Team 12 in unit 3
// of centre 2 gives team 12, unit 3, centre 2.
LevelIds IdsOf(const Organisation& org, int level, int64_t subject) {
  LevelIds ids;
  if (level == kPlayer) {
    // at() throws for a player who isn't loaded, whereas an unknown team or unit below only leaves
    // its parent at 0.
    const PlayerPlace& p = org.players.at(subject);
    ids = {p.id, p.team, p.unit, p.center};
  } else if (level == kTeam) {
    ids.team = subject;
    auto t = org.teams.find(subject);
    ids.unit = t == org.teams.end() ? 0 : t->second.parent;
  } else if (level == kUnit) {
    ids.unit = subject;
  } else if (level == kCenter) {
    ids.center = subject;
  }
  // Shared by teams and units, whose centre is known only through the unit; it also completes a
  // player who has a unit but no centre. It must come after the branches that set ids.unit.
  if (ids.unit > 0 && ids.center == 0) {
    auto u = org.units.find(ids.unit);
    ids.center = u == org.units.end() ? 0 : u->second.parent;
  }
  return ids;
}

}  // namespace palmares::server
