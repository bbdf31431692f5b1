/*
 * Turns a bet number into a fixed name; -1 and unlisted numbers give "Undefined".
 */
#include "client/data/games_records.h"

const char* BetTypeName(int _bet) {
  switch (_bet) {
    case 0: return "Green";
    case 1: return "Blue";
    case 2: return "Red";
    case 3: return "Purple";
    case 4: return "Gold";
    case 5: return "Dcoin";
    default: return "Undefined";
  }
}
