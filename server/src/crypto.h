// Password hashing (PBKDF2-HMAC-SHA256, random salt) and random session tokens.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace palmares::server {

constexpr int kDefaultPasswordIterations = 120000;

// Returns "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>".
std::string HashPassword(std::string_view password, int iterations = kDefaultPasswordIterations);
// Constant-time comparison against a stored hash; false for any malformed hash.
bool VerifyPassword(std::string_view password, std::string_view stored);
// The hash of a random password at `iterations`, made once per count: a login for an
// unknown name is checked against it, so that it costs the same hash as a known one.
const std::string& DecoyHash(int iterations);
// Test hook: runs on the calling thread at the start of every VerifyPassword. Empty clears it.
void SetVerifyPasswordHook(std::function<void()> hook);
// 20 random bytes as 40 lower-case hex digits.
std::string NewToken();
std::string Sha256Hex(std::string_view data);

}  // namespace palmares::server
