// The picture of a whole avatar that the footer shows: the avatar's layer pictures (files of
// the media folder) stacked and tinted as the client's layered views draw them, on a square
// of kThumbnailSize pixels, written as PNG under avatars/thumbnails/<content hash>.png.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace palmares::server {

inline constexpr int kThumbnailSize = 256;

// One stacked layer, bottom first: a media address ("/media/avatars/hair_0_1.png") and,
// for eyes, hair and mouth, the colour ("RRGGBB") of the tinted copy drawn over it.
struct ThumbnailLayer {
  std::string image;
  std::string tint;  // empty: no tinted copy
};

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // straight-alpha RGBA, top row first
};

// Reads a PNG file as RGBA; false (and `error`) when it does not read.
bool ReadPngFile(const std::string& path, RgbaImage& image, std::string& error);
// Encodes RGBA as PNG; empty on failure.
std::string EncodePng(const RgbaImage& image);

// Composes and stores thumbnails in one media folder. Decoded layers are kept, and a layer
// list composed once is not composed again, so seeding many avatars costs little. Safe to
// call from several threads.
class AvatarThumbnails {
 public:
  // `mediaDir`: the served folder; `mediaPath`: the address prefix of its files ("/media/").
  AvatarThumbnails(std::string mediaDir, std::string mediaPath);

  // The stored thumbnail's address relative to the media folder
  // ("avatars/thumbnails/<hash>.png"), or nullopt with `error` (a layer missing or unreadable,
  // the file not written).
  std::optional<std::string> Render(const std::vector<ThumbnailLayer>& layers, std::string& error);

 private:
  const RgbaImage* Layer(const std::string& image, std::string& error);

  std::string dir_, mediaPath_;
  std::mutex mutex_;
  std::map<std::string, RgbaImage> layers_;     // by media address
  std::map<std::string, std::string> rendered_;  // layer list key -> address
};

}  // namespace palmares::server
