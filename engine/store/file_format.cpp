/*
 * Converts between a set of entries and the bytes of one save file, as plain JSON or as that JSON
 * sealed in an encrypted container. Decoding first matches the leading bytes against the
 * encryption setting, then opens the container if there is one, and both routes end in
 * ParseDocument. Encoding runs the other way: build the JSON, derive the key, finish the header,
 * seal, and join the parts. A decoded file hands its salt back so that the next encode can reuse
 * it, and unreadable input is reported through `damage` rather than an exception.
 */
#include "engine/store/file_format.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine::store {
namespace {

using Json = nlohmann::json;

// Listed as characters, the array has no terminating zero, so sizeof gives exactly the four bytes
// compared and written.
constexpr char kMagic[4] = {'P', 'L', 'M', 'S'};
constexpr unsigned char kVersion = 1;
constexpr unsigned char kScheme = 1;
// The IV starts at 28 and takes 12 bytes, so the ciphertext starts at 28 + 12 = 40.
constexpr std::size_t kHeaderSize = 40;
constexpr int kDocumentFormat = 1;
// Bounds on a file's recorded iteration count: a damaged or hostile header
// must not make one read spin for minutes.
constexpr uint32_t kMaxIterations = 10'000'000;

bool IsContainer(std::string_view bytes) {
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

crypto::Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

DecodedFile Damaged(std::string reason) {
  DecodedFile d;
  d.damage = std::move(reason);
  return d;
}

DecodedFile ParseDocument(std::string_view text) {
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error yields a discarded value, which must be ruled out before
  // the lookups below.
  if (doc.is_discarded() || !doc.is_object()) return Damaged("not a save document");
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kDocumentFormat) {
    return Damaged("unknown document format");
  }
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) return Damaged("no entries");
  DecodedFile out;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    const Json& v = it.value();
    if (v.is_boolean()) {
      out.entries.emplace(it.key(), v.get<bool>());
    } else if (v.is_number_unsigned()) {
      // The unsigned test comes first because is_number_integer is also true for unsigned numbers.
      // Without the range check 9223372036854775808, one above the int64 maximum, would turn
      // negative in the cast.
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Damaged("integer out of range");
      out.entries.emplace(it.key(), static_cast<int64_t>(u));
    } else if (v.is_number_integer()) {
      out.entries.emplace(it.key(), v.get<int64_t>());
    } else if (v.is_string()) {
      out.entries.emplace(it.key(), v.get<std::string>());
    } else {
      // One null, fraction, array or nested object makes the whole file damaged; the entries
      // gathered so far are dropped, not returned in part.
      return Damaged("entry of an unsupported kind");
    }
  }
  return out;
}

// Lowest byte first whatever the host's byte order: 100000 is 0x000186A0 and is written as A0 86
// 01 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

DecodedFile DecodeContainer(std::string_view bytes, const StoreSettings& settings) {
  // The smallest container is 40 + 16 = 56 bytes, with no ciphertext. This check keeps the fixed
  // offsets in bounds and the ciphertext length below from wrapping around.
  if (bytes.size() < kHeaderSize + crypto::kTagSize) return Damaged("truncated");
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (p[4] != kVersion || p[5] != kScheme) return Damaged("unknown container version");
  uint32_t iterations = GetU32(p + 8);
  // The header is not authenticated yet at this point, and the count sets the cost of the
  // derivation, so it is bounded first.
  if (iterations == 0 || iterations > kMaxIterations) return Damaged("bad header");
  crypto::Salt salt;
  crypto::Iv iv;
  crypto::Tag tag;
  std::memcpy(salt.data(), p + 12, salt.size());
  std::memcpy(iv.data(), p + 28, iv.size());
  std::memcpy(tag.data(), p + bytes.size() - tag.size(), tag.size());
  auto key = crypto::DeriveKey(settings.password, salt, iterations);
  if (!key) return Damaged("key derivation failed");
  std::string plain;
  crypto::Bytes cipher(p + kHeaderSize, bytes.size() - kHeaderSize - tag.size());
  // The whole header is passed as associated data, so a change even in the reserved bytes, which
  // are not examined by themselves, makes opening fail.
  if (!crypto::Open(*key, iv, crypto::Bytes(p, kHeaderSize), cipher, tag, plain)) {
    return Damaged("cannot be decrypted: wrong password or altered bytes");
  }
  DecodedFile out = ParseDocument(plain);
  OPENSSL_cleanse(plain.data(), plain.size());
  // The salt is handed on only with a readable document; after damage the next encode draws a new
  // one.
  if (out.damage.empty()) out.salt = salt;
  return out;
}

}  // namespace

// The cases follow the order of the alternatives in the Value variant, so reordering those means
// changing this switch too.
const char* ValueKindName(const Value& value) {
  switch (value.index()) {
    case 0: return "a boolean";
    case 1: return "an integer";
    default: return "a string";
  }
}

DecodedFile DecodeFile(std::string_view bytes, const StoreSettings& settings) {
  bool encrypted = settings.encryption == Encryption::Aes;
  if (IsContainer(bytes)) {
    if (!encrypted) return Damaged("encrypted, but encryption is off");
    return DecodeContainer(bytes, settings);
  }
  if (encrypted) {
    // A prefix of the magic is a container cut short, not a plain document.
    if (bytes.size() < sizeof kMagic && std::memcmp(bytes.data(), kMagic, bytes.size()) == 0) {
      // Zero bytes also count as a prefix, so an empty file reads as "truncated" with encryption
      // on and as "empty" with it off.
      return Damaged("truncated");
    }
    return Damaged("not encrypted, but encryption is on");
  }
  if (bytes.empty()) return Damaged("empty");
  return ParseDocument(bytes);
}

bool EncodeFile(const Entries& entries, const StoreSettings& settings, const std::optional<crypto::Salt>& salt,
                std::string& bytes, std::string& error) {
  Json doc = {{"format", kDocumentFormat}, {"entries", Json::object()}};
  Json& list = doc["entries"];
  for (const auto& entry : entries) {
    const std::string& key = entry.first;
    std::visit([&](const auto& v) { list[key] = v; }, entry.second);
  }
  std::string text;
  try {
    // dump throws on strings that are not valid UTF-8; `bytes` has not been touched by then.
    text = doc.dump();
  } catch (const Json::exception&) {
    error = "a key or a value is not valid UTF-8 text";
    return false;
  }
  if (settings.encryption == Encryption::None) {
    bytes = std::move(text);
    return true;
  }

  crypto::Salt fileSalt{};
  if (salt) {
    fileSalt = *salt;
  } else if (!crypto::RandomBytes(fileSalt)) {
    error = "no random bytes for the salt";
    return false;
  }
  // Rewrites reuse the salt and so the key, and GCM breaks down if an IV repeats under one key;
  // hence a new IV for each encode.
  crypto::Iv iv{};
  if (!crypto::RandomBytes(iv)) {
    error = "no random bytes for the IV";
    return false;
  }
  // Clamped to the range the decoder accepts, so a written file can be read back: 0 becomes 1, and
  // 20,000,000 becomes 10,000,000.
  uint32_t iterations = settings.kdfIterations == 0 ? 1 : std::min(settings.kdfIterations, kMaxIterations);
  auto key = crypto::DeriveKey(settings.password, fileSalt, iterations);
  if (!key) {
    error = "key derivation failed";
    return false;
  }

  std::string header(kMagic, sizeof kMagic);
  header.push_back(static_cast<char>(kVersion));
  header.push_back(static_cast<char>(kScheme));
  header.append(2, '\0');
  PutU32(header, iterations);
  header.append(reinterpret_cast<const char*>(fileSalt.data()), fileSalt.size());
  header.append(reinterpret_cast<const char*>(iv.data()), iv.size());

  std::string cipher;
  crypto::Tag tag{};
  // The header must be complete here, since the tag covers its exact bytes.
  bool sealed = crypto::Seal(*key, iv, AsBytes(header), AsBytes(text), cipher, tag);
  OPENSSL_cleanse(text.data(), text.size());
  if (!sealed) {
    error = "encryption failed";
    return false;
  }
  bytes = std::move(header);
  bytes += cipher;
  bytes.append(reinterpret_cast<const char*>(tag.data()), tag.size());
  return true;
}

}  // namespace engine::store
