// A tiny organisation with hand-written daily rows, so every figure a ranking test expects is
// worked out by hand (the numbers are in ranking_fixture.cpp, next to the rows).
#pragma once

#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {

class RankingTest : public ServerTest {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // "api/ranking/?" + the pairs, percent-encoded, in order.
  static std::string Query(const std::string& path, const std::vector<std::pair<std::string, std::string>>& pairs);
  // A March 2024 ranking (previous period February) with extra pairs.
  static Answer March(const std::string& token, const std::vector<std::pair<std::string, std::string>>& extra);
};

// Player ids of the fixture.
enum FixturePlayer : int64_t {
  kAnne = 1,     // team 1, job 1 "N1"
  kBruno = 2,    // team 1
  kChloe = 3,    // team 2
  kDavid = 4,    // team 3, job 2 "T2"
  kEmma = 5,     // LEAD1, owner of team 1
  kFarid = 6,    // UNIT1, owner of unit 1, no team
  kGaelle = 7,   // CENTRE1, owner of centre 1
  kHugo = 8,     // BOSS
  kAnne2 = 9,    // team 3, job 2; same name as kAnne
  kFirstPager = 20,  // 20..39: team 2, only on the paging gauge
};

}  // namespace palmares::server::testing
