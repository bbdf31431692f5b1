#pragma once
// The bytes of one save file.
//
// Without encryption the file is a UTF-8 JSON document:
//   {"format":1,"entries":{"<key>":<true|false|integer|"string">,...}}
// With AES the same document is sealed in a binary container:
//   0  "PLMS"            magic
//   4  u8  version = 1
//   5  u8  scheme  = 1   (PBKDF2-HMAC-SHA256 key, AES-256-GCM)
//   6  u16 reserved = 0
//   8  u32 PBKDF2 iterations, little endian
//   12 16-byte salt      (random, chosen when the file is created, kept on rewrites)
//   28 12-byte IV        (random on every write)
//   40 ciphertext
//   -16 16-byte GCM tag  (the 40 header bytes are authenticated as AAD)
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/crypto.h"
#include "engine/store/store_settings.h"
#include "engine/store/value.h"

namespace engine::store {

struct DecodedFile {
  Entries entries;
  std::string damage;               // why the bytes are unreadable; empty when they are fine
  std::optional<crypto::Salt> salt; // the salt of a readable encrypted file
};

// Reads the bytes under the given settings. A plain file under AES settings,
// or an encrypted one without, counts as unreadable: the store never guesses.
DecodedFile DecodeFile(std::string_view bytes, const StoreSettings& settings);

// Builds the bytes for `entries`. With AES, `salt` is reused when given (the
// file's own salt, so the cached key still fits) or drawn fresh. Fails only on
// a value that JSON cannot hold (text that is not UTF-8) or a crypto failure.
bool EncodeFile(const Entries& entries, const StoreSettings& settings, const std::optional<crypto::Salt>& salt,
                std::string& bytes, std::string& error);

}  // namespace engine::store
