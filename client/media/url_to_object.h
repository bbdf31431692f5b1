#pragma once
// Pictures and text files fetched from the server: each operation returns a frame task
// that the caller starts on one of its own objects.
//
// Rules:
// - Downloads go straight to the HTTP client (no loader, no session header). Only http
//   and https are fetched, also after a redirect (the client refuses other schemes).
// - Each callback runs exactly once: with the texture / sprite / text, or with nothing
//   (empty text). A request aborted by the caller before it is sent calls back with nothing.
// - The completion handler runs when the request ends, on the main loop, even when the
//   task that waited on it was stopped: a caller whose receiver may die holds a Ref in its
//   callback and, finding it gone, destroys the texture it was handed.
// - The picture's kind comes from its bytes. A body starting with "DDS " whose code at byte
//   84 is exactly "DXT1" or "DXT5" is read by engine::media::ParseDds (32-bit sizes, size
//   limits, the whole first level present) and kept compressed; any other code logs
//   "Wrong DDS Texture Format:" + code and goes to the PNG / JPEG decoder. A body that no
//   decoder accepts is logged and gives nothing (no texture is made), and the response
//   cache forgets it (see ForgetCached). Every texture is in
//   the engine's row order (bottom row first), whatever its kind, so sheets slice alike.
// - Pictures are decoded on the HTTP worker thread before the completion is posted (the
//   request's worker step), so a large sheet costs the main thread no frame; the texture
//   reaches the GPU at its first draw.
// - Textures and sprites made here belong to the caller.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/http_types.h"
#include "client/core/url_data.h"
#include "engine/core/frame_task.h"
#include "engine/media/sprite.h"

class UrlToObject {
 public:
  using TextureCallback = std::function<void(std::shared_ptr<engine::media::Texture>)>;
  using SpriteCallback = std::function<void(std::optional<engine::media::Sprite>)>;
  using RequestCallback = std::function<void(const std::shared_ptr<HttpRequest>&)>;
  using TextCallback = std::function<void(const std::string&)>;

  // _imgUrl absolute; _requestCallback receives the request before it is sent.
  static engine::FrameTask GetTexture2D(std::string _imgUrl, TextureCallback _textureCallback,
                                        RequestCallback _requestCallback = {});
  // _imgUrl absolute or relative to jsonUrl; a sprite over the whole picture, pivot at the
  // centre, 100 pixels per unit, named after the file.
  static engine::FrameTask GetSprite(std::string _imgUrl, SpriteCallback _spriteCallback,
                                     RequestCallback _requestCallback = {});
  // _jsonUrl as passed (no resolution, no media rewrite).
  static engine::FrameTask ConvertJsonToText(std::string _jsonUrl, TextCallback _textCallback);

  // The media rewrite: an address under jsonUrl but not under mediaUrl moves under mediaUrl,
  // then "/media/media/" becomes "/media/".
  static std::string MediaRewrite(const std::string& _url, const UrlData& _urls);
  static bool IsWellFormedAbsolute(std::string_view _url);
  static bool IsWellFormedRelative(std::string_view _url);
  // The text after the last "/" (the whole text without one).
  static std::string FileName(const std::string& _url);
  // The decoding of a successful body (see the rules above); null when none.
  static std::shared_ptr<engine::media::Texture> DecodeTexture(const std::string& _name, const std::string& _body);
  // Drops the response cache's copy of an address whose body did not read, so the next
  // request downloads it whole instead of having it confirmed by a 304.
  static void ForgetCached(const std::string& _url);
  // The configured addresses (DataHandler's Url, or the defaults without one).
  static const UrlData& Urls();
};
