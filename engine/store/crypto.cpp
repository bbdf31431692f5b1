/*
 * Wraps OpenSSL's EVP interface into password-based key derivation and authenticated encryption of
 * whole in-memory buffers. A password, salt and iteration count go through DeriveKey, the key
 * feeds Seal, and Open needs the same key, IV and associated bytes plus the tag that Seal
 * produced. DeriveKey and DerivationCount share one process-wide cache behind a mutex, while each
 * Seal or Open call works on a cipher context of its own. OpenSSL failures come back as false or
 * nullopt.
 */
#include "engine/store/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace engine::store::crypto {
namespace {

using CacheKey = std::tuple<std::array<unsigned char, SHA256_DIGEST_LENGTH>, Salt, uint32_t>;

// The mutex guards both the map and the counter. Clearing the map leaves the counter alone, so it
// keeps counting across a flush.
struct KeyCache {
  std::mutex mutex;
  std::map<CacheKey, Key> keys;
  std::size_t derivations = 0;
};

KeyCache& Cache() {
  static KeyCache* cache = new KeyCache();  // never destroyed: usable during static teardown
  return *cache;
}

// One save folder holds a handful of files; a bound keeps a long run from
// accumulating keys of files that were deleted and recreated many times.
constexpr std::size_t kMaxCachedKeys = 64;

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

}  // namespace

bool RandomBytes(std::span<unsigned char> out) {
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

std::optional<Key> DeriveKey(std::string_view password, const Salt& salt, uint32_t iterations) {
  CacheKey id;
  // The lookup uses a digest, so the map never holds the password text itself.
  SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), std::get<0>(id).data());
  std::get<1>(id) = salt;
  std::get<2>(id) = iterations;

  auto& cache = Cache();
  // The lock stays held through the derivation, so two threads that want the same new key cause
  // one PBKDF2 run: the second waits, then finds the entry.
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.keys.find(id); it != cache.keys.end()) return it->second;

  Key key{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(key.size()), key.data()) != 1) {
    // A failed run is neither cached nor counted, so the next call tries again.
    return std::nullopt;
  }
  ++cache.derivations;
  // At the bound everything goes at once: with 64 keys held, the next new key wipes and clears
  // them all and is then the sole entry. Callers hold copies, so keys returned earlier stay valid.
  if (cache.keys.size() >= kMaxCachedKeys) {
    for (auto& [k, v] : cache.keys) OPENSSL_cleanse(v.data(), v.size());
    cache.keys.clear();
  }
  cache.keys.emplace(id, key);
  return key;
}

std::size_t DerivationCount() {
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  return cache.derivations;
}

bool Seal(const Key& key, const Iv& iv, Bytes aad, Bytes plain, std::string& cipher, Tag& tag) {
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  int len = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return false;
  // The IV length must be set after the cipher is chosen and before the IV is supplied, which is
  // why initialisation takes two calls.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1) return false;
  if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv.data()) != 1) return false;
  // A null output buffer marks the input as associated data, which GCM must receive before any
  // plaintext.
  if (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1) {
    return false;
  }
  cipher.assign(plain.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  int total = 0;
  if (!plain.empty()) {
    if (EVP_EncryptUpdate(ctx.get(), out, &len, plain.data(), static_cast<int>(plain.size())) != 1) return false;
    total = len;
  }
  if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1) return false;
  total += len;
  cipher.resize(static_cast<std::size_t>(total));
  // The tag exists only once EncryptFinal has succeeded.
  return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
}

bool Open(const Key& key, const Iv& iv, Bytes aad, Bytes cipher, const Tag& tag, std::string& plain) {
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  int len = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return false;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1) return false;
  if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv.data()) != 1) return false;
  if (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1) {
    return false;
  }
  // Decryption goes to a local buffer because the text is unauthenticated until DecryptFinal
  // accepts the tag; on failure `plain` keeps its old content.
  std::string out(cipher.size(), '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int total = 0;
  if (!cipher.empty()) {
    if (EVP_DecryptUpdate(ctx.get(), dst, &len, cipher.data(), static_cast<int>(cipher.size())) != 1) return false;
    total = len;
  }
  Tag expected = tag;  // the ctrl call takes a non-const pointer
  // DecryptFinal does the comparison, so the expected tag has to be in place before it.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()), expected.data()) != 1) {
    return false;
  }
  if (EVP_DecryptFinal_ex(ctx.get(), dst + total, &len) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    return false;
  }
  total += len;
  out.resize(static_cast<std::size_t>(total));
  plain = std::move(out);
  return true;
}

}  // namespace engine::store::crypto
