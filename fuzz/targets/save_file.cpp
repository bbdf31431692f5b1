// The save store's file reader, plain and sealed. The first byte picks the settings. A
// sealed file's header names its own key-derivation cost (capped by the reader); inputs
// asking for more than a few rounds are skipped so the fuzzer spends its time on parsing.
#include <cstring>
#include <string_view>

#include "engine/store/file_format.h"
#include "fuzz/fuzz_target.h"

PALMARES_FUZZ_TARGET(save_file) {
  if (size == 0) return 0;
  engine::store::StoreSettings settings;
  if (data[0] & 1) {
    settings.encryption = engine::store::Encryption::Aes;
    settings.password = "fuzz";
    settings.kdfIterations = 2;
    if (size >= 13) {
      uint32_t rounds = 0;
      std::memcpy(&rounds, data + 1 + 8, 4);  // little-endian hosts only, as the format
      if (rounds > 16) return 0;
    }
  }
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  auto decoded = engine::store::DecodeFile(bytes, settings);
  if (decoded.damage.empty()) {
    std::string out, error;
    engine::store::EncodeFile(decoded.entries, settings, decoded.salt, out, error);
  }
  return 0;
}
