#pragma once
// Configuration asset: the save keys of the session.
#include <string>

struct SaveKeyData {
  std::string Token = "session_token";  // key of the session token in the default save file
  template <class V> void Visit(V& v) { v("Token", "Token", Token); }
};
