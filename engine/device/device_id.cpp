/*
 * Makes, checks and stores the device identifier. DeviceId serves it from a one-entry cache and
 * goes to the file through LoadOrCreateDeviceId only when the cache is empty or the data folder
 * has changed. IsUuid decides whether stored text is usable, so it must accept whatever NewUuidV4
 * writes.
 */
#include "engine/device/device_id.h"

#include <array>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/core/log.h"
#include "engine/device/data_folder.h"
#include "engine/store/atomic_file.h"

namespace engine::device {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "device_id";

struct Cached {
  fs::path folder;
  std::string id;
};
Cached& Cache() {
  static Cached cached;
  return cached;
}
}  // namespace

std::string NewUuidV4() {
  std::random_device device;  // the kernel's generator
  std::array<unsigned char, 16> b{};
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t r = device();
    // Takes the low byte first: 0x11223344 is stored as 44 33 22 11.
    for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  // The high nibble becomes 4 and the low one stays random: 0xab turns into 0x4b.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the ones IsUuid
    // checks.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(hex[b[i] >> 4]);
    out.push_back(hex[b[i] & 0x0f]);
  }
  return out;
}

bool IsUuid(std::string_view t) {
  if (t.size() != 36) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = t[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string LoadOrCreateDeviceId(const fs::path& folder) {
  fs::path path = folder / kFileName;
  {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsUuid(text)) return text;
    // A missing file also reads as empty text, but it is the normal first run, so only a file that
    // opened is reported.
    if (in.is_open()) Log::Warning("[Device] Malformed device id in " + path.string() + ", making a new one");
  }
  std::string id = NewUuidV4();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (auto failure = store::WriteFileAtomically(path, id + "\n"); !failure.empty()) {
    Log::Warning("[Device] Cannot keep the device id in " + path.string() + ": " + failure);
  }
  return id;
}

std::string DeviceId() {
  auto& cache = Cache();
  fs::path folder = DataFolder();
  // If the file could not be written, the cached id still stays the same for this process while
  // the folder does.
  if (cache.id.empty() || cache.folder != folder) {
    cache.folder = folder;
    cache.id = LoadOrCreateDeviceId(folder);
  }
  return cache.id;
}

}  // namespace engine::device
