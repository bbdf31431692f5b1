/*
 * Creates the tables and fills an empty database with a made-up organisation. PrepareDatabase has
 * to run first, since SeedOrganisation begins by counting the players. SeedOrganisation then plans
 * all players in one vector, where index i becomes player id i + 1, and the gauges, daily values,
 * pokes and messages refer to those ids. One generator with a fixed seed feeds every random
 * choice, so an added or moved draw changes the numbers after it. Dates are counted back from the
 * current day, and everything is written in one transaction.
 */
#include "server/src/avatar_thumbnail.h"
#include "server/src/avatars.h"
#include "server/src/seed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <cstdio>
#include <vector>

#include "server/src/games.h"
#include "server/src/schema.h"
#include "server/src/themes.h"
#include "server/src/text_fold.h"

namespace palmares::server {

namespace {

// splitmix64: the same numbers on every platform, unlike the standard distributions.
struct Rng {
  uint64_t state;
  // The state moves on by a fixed step and wraps around on overflow, which unsigned arithmetic
  // allows; the shifts and products then mix a copy of it.
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits and divides by 2^53. A double holds 53 bits exactly, so the result
  // cannot round up to 1.
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }  // [0, 1)
  // Both ends are included: Between(1, 12) adds a remainder of 0 to 11 to 1. `hi` must not be
  // below `lo`; with hi = lo - 1 the modulus would be 0.
  int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

// Male and female first names alternate (a player's gender follows the name: 0 male, 1 female).
const char* const kFirstNames[] = {
    "Camille", "Léa", "Hugo", "Chloé", "Lucas", "Manon", "Théo", "Inès", "Louis", "Jade", "Gabriel", "Zoé",
    "Arthur", "Emma", "Jules", "Océane", "Raphaël", "Anaïs", "Nathan", "Élise", "Maxime", "Margaux", "Noé",
    "Clémence", "Baptiste", "Hélène", "Antoine", "Maëlle", "Étienne", "Juliette", "Mathis", "Noémie", "Benoît",
    "Agathe", "Quentin", "Céline", "Valentin", "Sophie", "Rémi", "Aurélie", "François", "Bérénice"};
const char* const kLastNames[] = {
    "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand", "Leroy", "Moreau",
    "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David", "Bertrand", "Roux", "Vincent", "Fournier",
    "Morel", "Girard", "André", "Mercier", "Dupont", "Lambert", "Bonnet", "François", "Martinez", "Legrand",
    "Garnier", "Faure", "Rousseau", "Blanc", "Guérin", "Muller", "Henry", "Roussel", "Nicolas", "Perrin",
    "Mathieu", "Clément", "Gauthier", "Dumont", "Lopez", "Fontaine", "Chevalier", "Robin", "Masson", "Sánchez"};
const char* const kCities[] = {"Lyon Part-Dieu", "Lille Europe", "Nantes Atlantique", "Bordeaux Lac",
                               "Marseille Prado", "Rennes Cesson", "Toulouse Blagnac", "Strasbourg Étoile"};
const char* const kUnitNames[] = {"Relation Client", "Assistance Technique", "Fidélisation", "Recouvrement",
                                  "Ventes", "Service Premium", "Back-office", "Réclamations",
                                  "Accueil Entreprises", "Médiation", "Qualité", "Conquête"};
const char* const kTeamNames[] = {
    "Azur", "Bleuet", "Cèdre", "Dune", "Écume", "Falaise", "Genêt", "Horizon", "Iris", "Jasmin", "Lavande",
    "Mistral", "Nacre", "Olivier", "Pivoine", "Quartz", "Roseau", "Sirocco", "Tilleul", "Ulysse", "Vanille",
    "Zéphyr", "Ambre", "Bruyère", "Cobalt", "Dauphin", "Églantine", "Fougère", "Glycine", "Hermine", "Indigo",
    "Jonquille", "Kermès", "Lilas", "Mimosa", "Noisette", "Opale", "Perle", "Rubis", "Saphir", "Topaze",
    "Velours", "Alizé", "Brume", "Corail", "Diamant", "Étoile", "Frêne"};

struct JobDef {
  const char* name;
  const char* tag;
};
// The position plus one is the job id, and the loops over the jobs count to six, so a new entry
// needs those bounds changed as well. `tag` is copied to the players and to gauge_jobs.
const JobDef kJobs[] = {{"Conseiller clientèle", "Relation client"},
                        {"Conseiller technique", "Support technique"},
                        {"Chargé de recouvrement", "Recouvrement"},
                        {"Conseiller commercial", "Vente"},
                        {"Conseiller premium", "Service premium"},
                        {"Gestionnaire back-office", "Traitement des dossiers"}};

// kind: 0 value, 1 ratio, 2 objective (the gauge's primary rank).
struct GaugeDef {
  const char* name;
  const char* shortDescription;
  const char* description;
  int kind;
  // Stored unchanged as secondary_rank; the values generated below do not depend on it.
  int secondary;
  double base;     // daily value (value, objective) or daily total (ratio)
  double rate;     // ratio: share of the total achieved
  // When this is 0 on a value gauge, the red threshold is taken from `base` instead.
  double objRed;   // daily objective thresholds, objective gauges
  int minTotal;    // daily minimum total
  // 0x0C has bits 2 and 3 set, so the gauge is for jobs 3 and 4; 0x23 stands for jobs 1, 2 and 6.
  int jobsMask;    // bit j: applies to job j+1
  int startDaysAgo;  // > 0: the gauge starts that many days ago
  int endDaysAgo;    // > 0: the gauge ended that many days ago
};
// The position plus one serves as gauge id, priority and icon number. The sample battles and
// challenges refer to gauges by that id, so a new entry belongs at the end.
const GaugeDef kGauges[] = {
    {"Appels traités", "Appels", "Nombre d'appels traités sur la période.", 0, 2, 45, 0, 40, 0, 0x3F, 0, 0},
    {"Taux de résolution", "Résolution", "Part des demandes résolues dès le premier contact.", 1, 0, 40, 0.78, 0, 5,
     0x3F, 0, 0},
    {"Satisfaction client", "Satisfaction", "Part des clients satisfaits à l'enquête.", 1, 0, 12, 0.85, 0, 2, 0x3F,
     0, 0},
    {"Ventes additionnelles", "Ventes", "Ventes conclues par rapport à l'objectif.", 2, 0, 4, 0, 3, 0, 0x3F, 0, 0},
    {"Qualité des échanges", "Qualité", "Note de qualité des échanges évalués.", 2, 1, 8, 0, 7, 0, 0x3F, 0, 0},
    {"Taux de transfert", "Transferts", "Part des appels transférés à un autre service.", 1, 0, 40, 0.12, 0, 5, 0x3F,
     0, 0},
    {"Rappels clients", "Rappels", "Nombre de rappels effectués à l'initiative du conseiller.", 0, 0, 8, 0, 0, 0,
     0x3F, 0, 0},
    {"Présence", "Présence", "Heures de présence en production.", 0, 0, 7, 0, 0, 0, 0x3F, 0, 0},
    {"Recouvrement", "Recouvrement", "Montant recouvré par rapport à l'objectif.", 2, 0, 900, 0, 800, 0, 0x0C, 0, 0},
    {"Dossiers clôturés", "Dossiers", "Dossiers clôturés sur la période.", 0, 2, 20, 0, 18, 0, 0x23, 0, 0},
    {"Taux de joignabilité", "Joignabilité", "Part des appels entrants décrochés.", 1, 0, 50, 0.9, 0, 10, 0x13, 0, 30},
    {"Parrainages", "Parrainages", "Nouveaux clients parrainés.", 0, 0, 1, 0, 0, 0, 0x3F, 120, 0},
};

// The fixed width makes the text sort in date order and leaves the year and month in the first
// eight characters, which the monthly sums rely on.
std::string DayText(std::chrono::sys_days day) {
  std::chrono::year_month_day ymd{day};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buffer;
}

std::chrono::sys_days Today() {
  // The organisation works in local time.
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The result is the local
  // calendar date held in a sys_days, not a moment in UTC.
  return std::chrono::sys_days{std::chrono::year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday};
}

// Keeps only the letters a to z of the folded text, in upper case, so spaces and hyphens
// disappear. The e-mail code lowers them again.
std::string Ascii(const std::string& text) {
  std::string folded = FoldText(text), out;
  for (char c : folded) {
    if (c >= 'a' && c <= 'z') out.push_back(static_cast<char>(c - 32));
  }
  return out;
}

// What is decided about a player before the row is written. Roles go from 1 for an agent through
// 2, 3 and 4 for the heads of a team, unit and centre to 5 for the head of all. A zero team, unit
// or center becomes NULL in the database.
struct PlayerPlan {
  std::string username;
  int role = 1;
  int64_t team = 0, unit = 0, center = 0;  // 0: none
  int64_t job = 1;
};

}  // namespace

SeedOptions DemoSeedOptions() { return SeedOptions{}; }

// The 60 players are 12 in charge (1 + 2 + 3 + 6) and 48 agents, eight for each team. The fields
// not set here keep their defaults.
SeedOptions FixtureSeedOptions() {
  SeedOptions o;
  o.centers = 2;
  o.units = 3;
  o.teams = 6;
  o.players = 60;
  o.days = 14;
  o.passwordIterations = 1000;
  o.incompleteAvatars = true;
  return o;
}

void PrepareDatabase(Database& db) {
  // The script must accept a database that already has its tables: SeedOrganisation runs it a
  // second time to restore a trigger.
  db.ExecScript(kSchemaSql);
  RegisterSqlFunctions(db);
  // A database written before the monthly roll-up existed gets it built once.
  auto missing = db.Prepare(
      "SELECT EXISTS (SELECT 1 FROM gauge_values) AND NOT EXISTS (SELECT 1 FROM gauge_months)");
  if (missing.Step() && missing.Int(0) != 0) {
    // The month is stored as its first day: substr keeps "2024-03-" of "2024-03-15" and '01'
    // completes it. SeedOrganisation writes the same form.
    db.ExecScript(
        "INSERT INTO gauge_months(gauge_id, month, player_id, value, total, value_2, total_2, value_3, total_3, "
        "value_4, total_4, nb_rows) SELECT gauge_id, substr(day, 1, 8) || '01', player_id, SUM(value), SUM(total), "
        "SUM(value_2), SUM(total_2), SUM(value_3), SUM(total_3), SUM(value_4), SUM(total_4), COUNT(*) "
        "FROM gauge_values GROUP BY 1, 2, 3");
  }
}

// Throws DbError when there is any player, before anything is written. Rows are inserted parents
// first, and ids are assigned here rather than by the database wherever later steps need them.
SeedStats SeedOrganisation(Database& db, const SeedOptions& o) {
  const auto started = std::chrono::steady_clock::now();
  {
    auto existing = db.Prepare("SELECT COUNT(*) FROM players");
    existing.Step();
    if (existing.Int(0) > 0) throw DbError("the database already holds an organisation");
  }
  const int centers = std::max(1, o.centers);
  // Raising units to at least the centres, and teams to at least the units, leaves no centre
  // without a unit and no unit without a team in the divisions below.
  const int units = std::max(centers, o.units);
  const int teams = std::max(units, o.teams);
  Rng rng{20240101};
  SeedStats stats;
  Transaction tx(db);

  auto job = db.Prepare("INSERT INTO jobs(id, name) VALUES (?1, ?2)");
  for (int j = 0; j < 6; ++j) {
    job.Reset();
    job.Bind(1, j + 1).Bind(2, kJobs[j].name).Run();
  }
  auto center = db.Prepare("INSERT INTO centers(id, name, icon) VALUES (?1, ?2, ?3)");
  for (int c = 0; c < centers; ++c) {
    center.Reset();
    center.Bind(1, c + 1).Bind(2, std::string("Centre ") + kCities[c % 8]).Bind(3, "icons/center.png").Run();
  }
  auto unit = db.Prepare("INSERT INTO units(id, center_id, name, icon) VALUES (?1, ?2, ?3, ?4)");
  // These are indexed by id, which starts at 1, so each has one extra slot and slot 0 is unused.
  std::vector<int64_t> unitCenter(units + 1), teamUnit(teams + 1), teamJob(teams + 1);
  for (int u = 0; u < units; ++u) {
    // Spreads the units evenly in consecutive blocks: with 3 units and 2 centres, units 1 and 2 go
    // to centre 1 and unit 3 to centre 2. The teams are spread over the units in the same way.
    unitCenter[u + 1] = u * centers / units + 1;
    unit.Reset();
    unit.Bind(1, u + 1).Bind(2, unitCenter[u + 1]).Bind(3, std::string("Unité ") + kUnitNames[u % 12]);
    unit.Bind(4, "icons/unit.png").Run();
  }
  auto team = db.Prepare("INSERT INTO teams(id, unit_id, job_id, name, icon) VALUES (?1, ?2, ?3, ?4, ?5)");
  for (int t = 0; t < teams; ++t) {
    teamUnit[t + 1] = t * units / teams + 1;
    teamJob[t + 1] = t % 6 + 1;
    std::string name = std::string("Equipe ") + kTeamNames[t % 48];
    // The names run out after 48 teams, so team 49 takes the first name again with " 2" after it.
    if (t >= 48) name.append(" ").append(std::to_string(t / 48 + 1));
    team.Reset();
    team.Bind(1, t + 1).Bind(2, teamUnit[t + 1]).Bind(3, teamJob[t + 1]).Bind(4, name).Bind(5, "icons/team.png").Run();
  }

  // Who is who: one manager per centre and unit, one leader per team, the boss, then agents.
  std::vector<PlayerPlan> plan;
  // Pads to two digits and grows beyond them: AGENT01, AGENT100. The sample data below finds
  // players by these exact names.
  auto numbered = [](const char* prefix, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%02d", prefix, n);
    return std::string(buffer);
  };
  // The heads of a unit or centre take their job from this team. Falls back to team 1 when the
  // unit has no team.
  auto firstTeamOfUnit = [&](int64_t u) {
    for (int t = 1; t <= teams; ++t) {
      if (teamUnit[t] == u) return static_cast<int64_t>(t);
    }
    return int64_t{1};
  };
  // The order of the pushes fixes the ids. With the fixture options the head is 1, the centres 2
  // and 3, the units 4 to 6, the teams 7 to 12 and the agents start at 13.
  plan.push_back({"DIRECTION", 5, 0, 0, 0, 1});
  for (int c = 1; c <= centers; ++c) {
    int64_t u = 1;
    while (u <= units && unitCenter[u] != c) ++u;
    plan.push_back({numbered("CENTRE", c), 4, 0, 0, c, teamJob[firstTeamOfUnit(u)]});
  }
  for (int u = 1; u <= units; ++u) plan.push_back({numbered("UNITE", u), 3, 0, u, unitCenter[u], teamJob[firstTeamOfUnit(u)]});
  for (int t = 1; t <= teams; ++t) plan.push_back({numbered("EQUIPE", t), 2, t, teamUnit[t], unitCenter[teamUnit[t]], teamJob[t]});
  // Each team gets at least one agent, so the total can exceed o.players when that number is
  // small.
  const int agents = std::max(teams, o.players - static_cast<int>(plan.size()));
  for (int a = 0; a < agents; ++a) {
    // With 6 teams, AGENT01 and AGENT07 both land in team 1.
    const int t = a % teams + 1;
    plan.push_back({numbered("AGENT", a + 1), 1, t, teamUnit[t], unitCenter[teamUnit[t]], teamJob[t]});
  }

  auto player = db.Prepare(
      "INSERT INTO players(id, username, password_hash, email, first_name, last_name, pseudo, role, tag, team_id, "
      "job_id, birthday, coins, green_tokens, blue_tokens, red_tokens, purple_tokens, gold_tokens, mein_team, "
      "mein_unit, mein_center, nb_boosters, challenge_budget, avatar_thumbnail, gender) VALUES "
      "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, "
      "?24, ?25)");
  // Only these five accounts, one per role, get a password hash; the others have NULL. The
  // password is thus hashed five times at most, however many players there are.
  const std::string demo[] = {"AGENT01", "EQUIPE01", "UNITE01", "CENTRE01", "DIRECTION"};
  std::vector<double> skill(plan.size() + 1);
  for (size_t i = 0; i < plan.size(); ++i) {
    const PlayerPlan& p = plan[i];
    const int64_t id = static_cast<int64_t>(i) + 1;
    // The index is kept because its parity gives the gender further down: the first player has
    // index 3, which is odd, so 1.
    const size_t firstIndex = (i * 7 + 3) % std::size(kFirstNames);
    const std::string first = kFirstNames[firstIndex];
    const std::string last = kLastNames[(i * 13 + 5) % std::size(kLastNames)];
    const bool isDemo = std::find(std::begin(demo), std::end(demo), p.username) != std::end(demo);
    // Between 0.75 and 1.25, fixed for the player, so that someone good at one gauge tends to be
    // good at the others.
    skill[id] = 0.75 + 0.5 * rng.Unit();
    player.Reset();
    player.Bind(1, id).Bind(2, p.username);
    if (isDemo) {
      player.Bind(3, HashPassword(o.demoPassword, o.passwordIterations));
    } else {
      player.BindNull(3);
    }
    std::string email = Ascii(first) + "." + Ascii(last) + std::to_string(id) + "@palmares.example";
    for (char& c : email) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // last[0] is a single byte, so each last name in the list must begin with an ASCII letter;
    // half of a UTF-8 character would end up in the pseudo otherwise.
    player.Bind(4, email).Bind(5, first).Bind(6, last).Bind(7, first + std::string(1, last[0]) + std::to_string(id));
    player.Bind(8, p.role).Bind(9, kJobs[p.job - 1].tag);
    p.team ? player.Bind(10, p.team) : player.BindNull(10);
    player.Bind(11, p.job);
    // Days stop at 28 so that the date exists in every month.
    char birthday[16];
    std::snprintf(birthday, sizeof birthday, "%04d-%02d-%02d", rng.Between(1965, 2002), rng.Between(1, 12),
                  rng.Between(1, 28));
    player.Bind(12, birthday).Bind(13, rng.Between(0, 500));
    // Parameters 14 to 18 are the five token balances, in the column order of the INSERT.
    for (int k = 14; k <= 18; ++k) player.Bind(k, rng.Between(0, 30));
    p.team ? player.Bind(19, p.team) : player.BindNull(19);
    p.unit ? player.Bind(20, p.unit) : player.BindNull(20);
    p.center ? player.Bind(21, p.center) : player.BindNull(21);
    // The challenge budget grows with the role: 500 for a team leader, 1000 for a unit, 1500 for a
    // centre, 2000 for the head and nothing for an agent.
    player.Bind(22, rng.Between(0, 3)).Bind(23, p.role >= 2 ? 500 * (p.role - 1) : 0);
    player.Bind(24, "avatars/thumbnail_" + std::to_string(id % 12 + 1) + ".png").Bind(25, static_cast<int>(firstIndex % 2));  // the list alternates male, female
    player.Run();
    // Owners of the entities they manage.
    const char* owner = p.role == 2 ? "UPDATE teams SET owner_id = ?1 WHERE id = ?2"
                        : p.role == 3 ? "UPDATE units SET owner_id = ?1 WHERE id = ?2"
                        : p.role == 4 ? "UPDATE centers SET owner_id = ?1 WHERE id = ?2"
                                      : nullptr;
    // Teams, units and centres are inserted before the players, so their owner can only be filled
    // in once the player's row exists.
    if (owner) {
      auto s = db.Prepare(owner);
      s.Bind(1, id).Bind(2, p.role == 2 ? p.team : p.role == 3 ? p.unit : p.center).Run();
    }
  }
  stats.players = static_cast<int64_t>(plan.size());

  // Gauges, their criteria and the jobs they apply to.
  const auto today = Today();
  auto gauge = db.Prepare(
      "INSERT INTO gauges(id, name, description, short_description, icon, priority, primary_rank, secondary_rank, "
      "ratio_multiplier, total_multiplier, start_date, end_date, token_multiplier, objective_red, objective_green, "
      "objective_blue, objective_purple, objective_gold, min_total) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
      "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
  auto criterion = db.Prepare(
      "INSERT INTO gauge_criteria(gauge_id, position, display, column_index, criterion_type, criterion_value, "
      "explain, explain_mode, label) VALUES (?1, ?2, ?3, 0, ?4, ?5, 1, ?6, ?7)");
  auto gaugeJob = db.Prepare("INSERT INTO gauge_jobs(gauge_id, job_id, tag) VALUES (?1, ?2, ?3)");
  const int gaugeCount = static_cast<int>(std::size(kGauges));
  for (int g = 0; g < gaugeCount; ++g) {
    const GaugeDef& d = kGauges[g];
    gauge.Reset();
    gauge.Bind(1, g + 1).Bind(2, d.name).Bind(3, d.description).Bind(4, d.shortDescription);
    gauge.Bind(5, "icons/gauge_" + std::to_string(g + 1) + ".png").Bind(6, g + 1).Bind(7, d.kind).Bind(8, d.secondary);
    gauge.Bind(9, 1.0).Bind(10, 1.0);
    // A NULL date leaves that side of the gauge's period open.
    d.startDaysAgo > 0 ? gauge.Bind(11, DayText(today - std::chrono::days(d.startDaysAgo))) : gauge.BindNull(11);
    d.endDaysAgo > 0 ? gauge.Bind(12, DayText(today - std::chrono::days(d.endDaysAgo))) : gauge.BindNull(12);
    gauge.Bind(13, d.kind == 2 ? 2 : 1);
    // Ratio gauges have percentages as thresholds; the others a daily amount of one player.
    if (d.kind == 1) {
      // Red lies at 85 % of the expected rate: 0.78 gives 66.3, rounded to 66, and gold is then 66
      // × 1.16 = 76.56, still below the expected 78.
      const double red = std::round(d.rate * 85.0);
      gauge.Bind(14, red).Bind(15, red * 1.04).Bind(16, red * 1.08).Bind(17, red * 1.12).Bind(18, red * 1.16);
    } else {
      // An objective gauge uses objRed as it stands. A value gauge without one takes 80 % of its
      // daily base, so a base of 7 gives 5.6.
      const double red = d.kind == 2 || d.objRed > 0 ? d.objRed : d.base * 0.8;
      gauge.Bind(14, red).Bind(15, red * 1.1).Bind(16, red * 1.2).Bind(17, red * 1.35).Bind(18, red * 1.5);
    }
    gauge.Bind(19, d.minTotal).Run();
    // Uses the current `g` by reference, so each criterion goes to the gauge just inserted.
    // `position` has to differ between the criteria of one gauge.
    auto addCriterion = [&](int position, int display, int type, double value, int mode, const char* label) {
      criterion.Reset();
      criterion.Bind(1, g + 1).Bind(2, position).Bind(3, display).Bind(4, type).Bind(5, value).Bind(6, mode);
      criterion.Bind(7, label).Run();
    };
    if (d.kind == 0) {
      addCriterion(0, 0, 0, 0, 0, d.shortDescription);  // Value
    } else if (d.kind == 1) {
      addCriterion(0, 1, 2, d.rate, 2, "taux");  // Ratio, achieved/target
      addCriterion(1, 99, 5, d.minTotal, 2, "volume minimum");  // MinTotal
    } else {
      addCriterion(0, 2, 7, 0, 2, "objectif");  // MinObjective
      addCriterion(1, 0, 0, 0, 0, d.shortDescription);
    }
    for (int j = 0; j < 6; ++j) {
      // The same mask decides below which players get daily values, so a player has rows only for
      // gauges of their job.
      if (d.jobsMask & (1 << j)) {
        gaugeJob.Reset();
        gaugeJob.Bind(1, g + 1).Bind(2, j + 1).Bind(3, kJobs[j].tag).Run();
      }
    }
  }

  // Daily rows, in primary-key order (gauge, day, player) so the B-tree only appends. The monthly
  // roll-up is built once afterwards rather than row by row through its trigger (4x faster).
  db.ExecScript("DROP TRIGGER IF EXISTS gauge_values_rollup_insert");
  auto value = db.Prepare(
      "INSERT INTO gauge_values(gauge_id, day, player_id, value, total) VALUES (?1, ?2, ?3, ?4, ?5)");
  auto month = db.Prepare(
      "INSERT INTO gauge_months(gauge_id, month, player_id, value, total, nb_rows) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  // Sums of one player for the gauge and month in progress; `rows` at 0 means there is nothing to
  // write.
  struct MonthSums {
    double value = 0, total = 0;
    int64_t rows = 0;
  };
  std::vector<MonthSums> monthSums(plan.size());
  std::string monthOpen;
  // Writes the open month and sets the sums back to zero. Calling it before any row was added does
  // nothing, which is the case on a gauge's first day.
  auto flushMonth = [&](int g) {
    for (size_t i = 0; i < monthSums.size(); ++i) {
      if (monthSums[i].rows == 0) continue;
      month.Reset();
      month.Bind(1, g + 1).Bind(2, monthOpen).Bind(3, static_cast<int64_t>(i) + 1).Bind(4, monthSums[i].value);
      month.Bind(5, monthSums[i].total).Bind(6, monthSums[i].rows).Run();
      monthSums[i] = MonthSums{};
    }
  };
  for (int g = 0; g < gaugeCount; ++g) {
    const GaugeDef& d = kGauges[g];
    // Runs from the oldest day to yesterday; today gets no rows.
    for (int back = o.days; back >= 1; --back) {
      // Both limits are included: a gauge that ended 30 days ago still has values for back = 30
      // and none for 29.
      if ((d.startDaysAgo > 0 && back > d.startDaysAgo) || (d.endDaysAgo > 0 && back < d.endDaysAgo)) continue;
      const std::string day = DayText(today - std::chrono::days(back));
      // Compares only the year and month, "2024-03-". An empty monthOpen differs from any day, so
      // the first day opens its month here.
      if (day.compare(0, 8, monthOpen, 0, 8) != 0) {
        flushMonth(g);
        monthOpen = day.substr(0, 8) + "01";
      }
      value.Reset();
      // Gauge and day are bound once for all players. The inner loop binds only parameters 3 to 5
      // after its Reset, so it relies on Reset keeping the earlier bindings, as SQLite does.
      value.Bind(1, g + 1).Bind(2, day);
      for (size_t i = 0; i < plan.size(); ++i) {
        if (!(d.jobsMask & (1 << (plan[i].job - 1)))) continue;
        const double s = skill[i + 1];
        // Drawn for ratio gauges as well, which do not use it; moving it into the other branch
        // would change the numbers that follow.
        const double noise = 0.7 + 0.6 * rng.Unit();
        double v = 0, t = 0;
        if (d.kind == 1) {
          t = std::round(d.base * (0.8 + 0.4 * rng.Unit()));
          // With rate 0.78, skill 1 and a middle draw the share is 0.78 × 1.15 × 1.0 = 0.897, so a
          // total of 40 gives 36. The two minimums keep the value from passing the total.
          v = std::min(t, std::round(t * std::min(1.0, d.rate * (0.85 + 0.3 * s) * (0.9 + 0.2 * rng.Unit()))));
        } else {
          // A base of 45 gives about 24 at the lowest skill and noise and about 73 at the highest.
          // The total stays 0 for these gauges.
          v = std::round(d.base * s * noise);
        }
        value.Reset();
        value.Bind(3, static_cast<int64_t>(i) + 1).Bind(4, v).Bind(5, t).Run();
        monthSums[i].value += v;
        monthSums[i].total += t;
        ++monthSums[i].rows;
        ++stats.gaugeValues;
      }
    }
    // No later day closes the last month, so it is written here, while `g` still names its gauge
    // and before the next one adds to the same sums.
    flushMonth(g);
    monthOpen.clear();
  }

  db.ExecScript(kSchemaSql);  // puts the trigger back

  // Pokes; each player has a few unlocked.
  const char* pokes[][2] = {{"Premier appel", "first_call"}, {"Série de 5 jours", "streak_5"},
                            {"Client ravi", "happy_customer"}, {"Objectif atteint", "objective_reached"},
                            {"Esprit d'équipe", "team_spirit"}, {"Lève-tôt", "early_bird"},
                            {"Marathonien", "marathon"}, {"Diamant", "diamond"}};
  auto poke = db.Prepare("INSERT INTO pokes(id, name, trigger_name, image) VALUES (?1, ?2, ?3, ?4)");
  for (int k = 0; k < 8; ++k) {
    poke.Reset();
    poke.Bind(1, k + 1).Bind(2, pokes[k][0]).Bind(3, pokes[k][1]).Bind(4, "pokes/poke_" + std::to_string(k + 1) + ".png").Run();
  }
  auto owned = db.Prepare("INSERT OR IGNORE INTO player_pokes(player_id, poke_id) VALUES (?1, ?2)");
  for (size_t i = 0; i < plan.size(); ++i) {
    for (int k = 1; k <= 8; ++k) {
      // Each of the 8 pokes has a 30 % chance, about 2.4 per player on average; some players may
      // get none.
      if (rng.Unit() < 0.3) {
        owned.Reset();
        owned.Bind(1, static_cast<int64_t>(i) + 1).Bind(2, k).Run();
      }
    }
  }

  SeedThemes(db);

  if (o.social) {
    // Gives 0 for an unknown name, which the code below uses to leave out what needs a missing
    // player.
    auto idOf = [&](const std::string& username) {
      auto s = db.Prepare("SELECT id FROM players WHERE username = ?1");
      s.Bind(1, username);
      return s.Step() ? s.Int(0) : int64_t{0};
    };
    const int64_t agent = idOf("AGENT01"), leader = idOf("EQUIPE01"), boss = idOf("DIRECTION");
    // Another agent of team 1 (agents are dealt round-robin over the teams).
    const int64_t colleague = idOf(numbered("AGENT", teams + 1));
    const std::string now = DayText(today) + "T09:00:00Z";
    auto conversation = db.Prepare(
        "INSERT INTO conversations(id, target_type, target_id, creator_id, read_only) VALUES (?1, ?2, ?3, ?4, 0)");
    conversation.Bind(1, 1).Bind(2, "player").Bind(3, agent).Bind(4, leader).Run();
    conversation.Reset();
    conversation.Bind(1, 2).Bind(2, "team").Bind(3, 1).Bind(4, leader).Run();
    auto member = db.Prepare("INSERT OR IGNORE INTO conversation_members(conversation_id, player_id) VALUES (?1, ?2)");
    // A conversation has its members in a table of their own, so the agent and the leader are both
    // added, although the conversation already names them as target and creator.
    for (int64_t p : {agent, leader}) {
      member.Reset();
      member.Bind(1, 1).Bind(2, p).Run();
    }
    auto teamMembers = db.Prepare("SELECT id FROM players WHERE team_id = 1 OR id = ?1");
    teamMembers.Bind(1, leader);
    // The ids are collected first, so the SELECT has finished before members are inserted.
    std::vector<int64_t> ids;
    while (teamMembers.Step()) ids.push_back(teamMembers.Int(0));
    for (int64_t p : ids) {
      member.Reset();
      member.Bind(1, 2).Bind(2, p).Run();
    }
    auto message = db.Prepare("INSERT INTO messages(conversation_id, sender_id, text, date) VALUES (?1, ?2, ?3, ?4)");
    // The messages all carry the same time, so only the order of insertion tells which came first.
    auto say = [&](int conversation, int64_t sender, const char* text) {
      message.Reset();
      message.Bind(1, conversation).Bind(2, sender).Bind(3, text).Bind(4, now).Run();
    };
    say(1, leader, "Bonjour, bravo pour ta semaine !");
    say(1, agent, "Merci, on continue comme ça.");
    say(1, leader, "Pense au point qualité de jeudi.");
    say(2, leader, "Réunion d'équipe lundi à 9 h.");
    auto battle = db.Prepare(
        "INSERT INTO battles(kind, challenger_player_id, challenged_player_id, challenger_team_id, challenged_team_id, "
        "gauge_id, status, start_date, end_date, sent_time, token) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // `a` and `b` are team ids when isTeam is set and player ids otherwise; the other pair of
    // columns stays NULL. The offsets count days back, so negative ones lie ahead: -1 is tomorrow.
    auto addBattle = [&](bool isTeam, int64_t a, int64_t b, int64_t g, int status, int startBack, int endBack,
                         std::optional<int64_t> token) {
      battle.Reset();
      battle.Bind(1, isTeam ? "team" : "player");
      if (isTeam) {
        battle.BindNull(2).BindNull(3).Bind(4, a).Bind(5, b);
      } else {
        battle.Bind(2, a).Bind(3, b).BindNull(4).BindNull(5);
      }
      battle.Bind(6, g).Bind(7, status).Bind(8, DayText(today - std::chrono::days(startBack)));
      battle.Bind(9, DayText(today - std::chrono::days(endBack))).Bind(10, now).Bind(11, token).Run();
    };
    // The second agent of team 1 exists only when there are more agents than teams; otherwise the
    // id is 0 and both player battles are left out.
    if (colleague) {
      addBattle(false, agent, colleague, 1, 1, 37, 30, 2);     // accepted, period over: decided when read
      addBattle(false, colleague, agent, 2, 0, -1, -8, std::nullopt);  // pending, next week
    }
    if (teams >= 2) addBattle(true, 1, 2, 4, 0, -1, -15, 1);
    auto challenge = db.Prepare(
        "INSERT INTO challenges(target_type, target_id, name, description, creator_id, type, start_date, end_date, "
        "max_winners, objective, reward, coin_reward) VALUES (?1, ?2, ?3, '', ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    challenge.Bind(1, "team").Bind(2, 1).Bind(3, "Défi résolution").Bind(4, leader).Bind(5, 1);
    challenge.Bind(6, DayText(today - std::chrono::days(3))).Bind(7, DayText(today + std::chrono::days(11)));
    challenge.Bind(8, 3).Bind(9, 80).Bind(10, "Une journée de télétravail").Bind(11, 50).Run();
    challenge.Reset();
    // A national challenge has no single target, so its target_id is 0.
    challenge.Bind(1, "national").Bind(2, 0).Bind(3, "Grand défi satisfaction").Bind(4, boss).Bind(5, 2);
    challenge.Bind(6, DayText(today - std::chrono::days(10))).Bind(7, DayText(today + std::chrono::days(20)));
    challenge.Bind(8, 10).Bind(9, 0).Bind(10, "Un bon cadeau").Bind(11, 200).Run();
    // Counts on the two challenges above having received ids 1 and 2, as the first rows of the
    // table. They are tied to gauges 2 and 3, the resolution and satisfaction rates.
    db.ExecScript("INSERT INTO challenge_gauges(challenge_id, gauge_id) VALUES (1, 2), (2, 3)");
  }

  SeedAvatars(db, o.incompleteAvatars);
  SeedGames(db);
  // Without a media directory no thumbnail step runs, and the players keep the avatar_thumbnail
  // paths written above.
  if (!o.mediaDir.empty()) {
    AvatarThumbnails thumbnails(o.mediaDir, o.mediaPath);
    SeedAvatarThumbnails(db, thumbnails);
  }
  // Nothing is committed before this point, so an exception in any step above does not leave a
  // half-filled organisation behind.
  tx.Commit();
  // Measured after the commit, so the time includes it; the steady clock is not affected by
  // changes of the system time.
  stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return stats;
}

}  // namespace palmares::server
