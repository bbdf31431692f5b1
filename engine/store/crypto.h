#pragma once
// AES-256-GCM sealing and PBKDF2-HMAC-SHA256 key derivation (OpenSSL EVP).
// Only the save store uses this; nothing here logs key material.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::store::crypto {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kIvSize = 12;
constexpr std::size_t kTagSize = 16;

using Key = std::array<unsigned char, kKeySize>;
using Salt = std::array<unsigned char, kSaltSize>;
using Iv = std::array<unsigned char, kIvSize>;
using Tag = std::array<unsigned char, kTagSize>;
using Bytes = std::span<const unsigned char>;

// Cryptographically strong random bytes; false when the generator fails.
bool RandomBytes(std::span<unsigned char> out);

// Derived keys are cached for the process per (password, salt, iterations), so
// PBKDF2 runs once per save file and not on every read. Thread-safe.
std::optional<Key> DeriveKey(std::string_view password, const Salt& salt, uint32_t iterations);

// Number of PBKDF2 runs so far (cache misses); lets tests check the cache.
std::size_t DerivationCount();

// Encrypts `plain`; `aad` is authenticated but not encrypted.
bool Seal(const Key& key, const Iv& iv, Bytes aad, Bytes plain, std::string& cipher, Tag& tag);
// Decrypts and checks the tag; false for a wrong key or any altered byte.
bool Open(const Key& key, const Iv& iv, Bytes aad, Bytes cipher, const Tag& tag, std::string& plain);

}  // namespace engine::store::crypto
