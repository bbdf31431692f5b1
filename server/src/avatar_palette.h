#pragma once
// The avatar palette shared with the client's colour lists and the demo pictures
// (assets/config/avatar_palette.json, compiled in): per kind, the colours of each gender.
#include <string>
#include <vector>

namespace palmares::server {

struct AvatarPalette {
  struct Kind {
    std::vector<std::string> male, female;
    const std::vector<std::string>& Of(int gender) const { return gender == 0 ? male : female; }
  };
  Kind skin, eyes, hair, mouth;
};

// Read once; a kind missing from the file is empty.
const AvatarPalette& ServerAvatarPalette();

}  // namespace palmares::server
