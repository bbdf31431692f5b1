#pragma once
#include <cstdint>
#include <string>

namespace engine::store {

enum class Encryption { None, Aes };

struct StoreSettings {
  Encryption encryption = Encryption::None;
  // Used only with Encryption::Aes; never logged. An empty password with
  // encryption on is refused (every operation reports it) rather than used.
  std::string password;
  // PBKDF2-HMAC-SHA256 rounds for new files; each file records its own count.
  uint32_t kdfIterations = 100000;
};

}  // namespace engine::store
