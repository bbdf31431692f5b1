/*
 * Derives and checks salted password hashes, and makes random tokens and SHA-256 digests, all
 * written as hex. A new hash goes from a random salt through the key derivation into one
 * '$'-separated string. Checking splits that string and repeats the derivation with the count and
 * salt found in it, so hashes made with other counts still verify. The test hook and the decoy
 * hashes are process-wide, each under its own mutex.
 */
#include "server/src/crypto.h"

#include <map>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace palmares::server {

namespace {

std::string Hex(const unsigned char* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Leaves a partial result in `out` when a later pair is bad, so use it only after true. Empty text
// is valid and gives no bytes. "aF" becomes 10 * 16 + 15 = 175.
bool Unhex(std::string_view text, std::vector<unsigned char>& out) {
  if (text.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]);
    int lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
                                  size_t length) {
  std::vector<unsigned char> out(length);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(length), out.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return out;
}

void RandomBytes(unsigned char* data, size_t size) {
  if (RAND_bytes(data, static_cast<int>(size)) != 1) throw std::runtime_error("RAND_bytes failed");
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
  if (iterations < 1) iterations = 1;
  std::vector<unsigned char> salt(16);
  RandomBytes(salt.data(), salt.size());
  auto hash = Derive(password, salt, iterations, 32);
  return "pbkdf2_sha256$" + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) + "$" +
         Hex(hash.data(), hash.size());
}

namespace {
std::mutex hookMutex;
std::function<void()> verifyHook;
}  // namespace

void SetVerifyPasswordHook(std::function<void()> hook) {
  std::lock_guard lock(hookMutex);
  verifyHook = std::move(hook);
}

// The lock stays held while a missing hash is computed, so two threads asking for one count do not
// both pay for it. The returned reference stays valid because map nodes do not move and nothing
// here erases them.
const std::string& DecoyHash(int iterations) {
  static std::mutex mutex;
  static std::map<int, std::string> hashes;
  std::lock_guard lock(mutex);
  auto it = hashes.find(iterations);
  if (it == hashes.end()) it = hashes.emplace(iterations, HashPassword(NewToken(), iterations)).first;
  return it->second;
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  std::function<void()> hook;
  {
    // The hook is copied and run after the lock is released, so it may block or call
    // SetVerifyPasswordHook without deadlock.
    std::lock_guard lock(hookMutex);
    hook = verifyHook;
  }
  if (hook) hook();
  constexpr std::string_view prefix = "pbkdf2_sha256$";
  if (stored.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = stored.substr(prefix.size());
  size_t a = rest.find('$');
  if (a == std::string_view::npos) return false;
  size_t b = rest.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  int iterations = 0;
  for (char c : rest.substr(0, a)) {
    // Testing the bound before multiplying keeps the int in range: at most 10,000,000 * 10 + 9 =
    // 100,000,099 gets through. An empty count leaves 0 and fails below.
    if (c < '0' || c > '9' || iterations > 10'000'000) return false;
    iterations = iterations * 10 + (c - '0');
  }
  std::vector<unsigned char> salt, expected;
  // An empty hash has to be refused here, since comparing zero bytes would report a match for any
  // password.
  if (iterations < 1 || !Unhex(rest.substr(a + 1, b - a - 1), salt) || !Unhex(rest.substr(b + 1), expected) ||
      expected.empty()) {
    return false;
  }
  auto actual = Derive(password, salt, iterations, expected.size());
  return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

std::string NewToken() {
  unsigned char bytes[20];
  RandomBytes(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes);
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return Hex(digest, sizeof digest);
}

}  // namespace palmares::server
