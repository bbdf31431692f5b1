#pragma once
// The logged-in user's centre, unit and team as analytics report them.
#include <cstdint>
#include <string>

struct UserContext {
  std::string centerName;
  std::string unitName;
  int64_t teamId = -1;
  std::string teamName;
};

// Read from DataHandler's lookups at the moment of the call (placeholders before login).
UserContext CurrentUserContext();
