/*
 * Two envelopes of the same shape, one for short player records and one for full ones. Each
 * carries a count, the neighbouring pages as text and the page's players, read from the "results"
 * key.
 */
#pragma once
// Page envelopes of player lists.
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/player_details.h"

struct PlayerShortGroup : SerializedRecord<PlayerShortGroup> {
  PALMARES_RECORD(PlayerShortGroup)
  int64_t Count = 0;
  // Stays empty when the answer has no such key.
  std::string Next;
  std::string Previous;
  std::vector<PlayerShort> PlayersShort;
  template <class V> void Visit(V& v) {
    v("Count", "count", Count);
    v("Next", "next", Next);
    v("Previous", "previous", Previous);
    v("PlayersShort", "results", PlayersShort);
  }
};

struct PlayerDetailsGroup : SerializedRecord<PlayerDetailsGroup> {
  PALMARES_RECORD(PlayerDetailsGroup)
  int64_t Count = 0;
  std::string Next;
  std::string Previous;
  std::vector<PlayerDetails> Players;
  template <class V> void Visit(V& v) {
    v("Count", "count", Count);
    v("Next", "next", Next);
    v("Previous", "previous", Previous);
    v("Players", "results", Players);
  }
};
