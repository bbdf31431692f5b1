#pragma once
// The logged-in user's centre, unit and team as analytics report them.
#include <cstdint>
#include <string>

struct UserContext {
  bool loggedIn = false;  // the session's player is loaded
  std::string centerName;
  std::string unitName;
  int64_t teamId = -1;
  std::string teamName;
  // Team id, a blank and the team's name; empty without a team.
  std::string TeamLabel() const { return teamId < 0 ? std::string() : std::to_string(teamId) + " " + teamName; }
};

// Read from DataHandler's lookups at the moment of the call; a placeholder (no centre, unit
// or team, or none loaded yet) leaves its part empty.
UserContext CurrentUserContext();
