#pragma once
// The session's data, owned by DataHandler for the whole run. Each load replaces an entry
// whole (a new shared_ptr); entries are never edited in place, so a holder of an old entry
// keeps a consistent value. An entry whose load failed holds null.
#include <memory>
#include <vector>

#include "client/data/player_details.h"
#include "client/data/reference_records.h"
#include "client/data/gauge.h"

struct GameData {
  ::Token Token;
  std::shared_ptr<PlayerDetails> Me = std::make_shared<PlayerDetails>();
  std::shared_ptr<std::vector<Center>> CenterList = std::make_shared<std::vector<Center>>();
  std::shared_ptr<std::vector<Gauge>> GaugeList = std::make_shared<std::vector<Gauge>>();
  std::shared_ptr<std::vector<Unit>> UnitList = std::make_shared<std::vector<Unit>>();
  std::shared_ptr<std::vector<Job>> JobList = std::make_shared<std::vector<Job>>();
  std::shared_ptr<std::vector<Team>> TeamList = std::make_shared<std::vector<Team>>();
  std::shared_ptr<std::vector<Poke>> Pokes = std::make_shared<std::vector<Poke>>();
};
