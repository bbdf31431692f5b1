/*
 * Turns an address into a texture, a sprite or a text by way of the shared HTTP client. GetSprite
 * resolves and checks the address, then awaits GetTexture2D, which builds the request, has the
 * body decoded in the worker step and delivers the texture from the completion handler. The
 * results travel through the callbacks, not through the tasks, which only wait for the request and
 * one more frame. The address helpers are pure text functions, while the base addresses come from
 * DataHandler at the time of each call.
 */
#include "client/media/url_to_object.h"

#include <cctype>
#include <cstring>

#include "client/core/data_loader_module.h"
#include "client/data/data_handler.h"
#include "engine/core/log.h"
#include "engine/media/dds.h"
#include "engine/media/image_decode.h"
#include "engine/net/request_await.h"

namespace {

using engine::media::Texture;

bool IsUriChar(unsigned char c) {
  // "%" is missing from the list because ProperlyEscaped handles it first. strchr also finds the
  // terminating zero, hence the explicit test that refuses a zero byte.
  if (std::isalnum(c)) return true;
  return std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr && c != 0;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Every character allowed in a URI, and every "%" followed by two hex digits.
bool ProperlyEscaped(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      // Both digits must lie inside the text: "a%20" passes with i = 1 and size 4, while "a%2"
      // fails. After a match i skips the two digits and the loop steps past the last one.
      if (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])) return false;
      i += 2;
    } else if (!IsUriChar(static_cast<unsigned char>(s[i]))) {
      return false;
    }
  }
  return true;
}

// Length of a scheme followed by ":" at the start, or 0.
size_t SchemeLength(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return 0;
  size_t i = 1;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
    ++i;
  return i < s.size() && s[i] == ':' ? i : 0;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  // An empty prefix matches nothing here, although compare alone would accept it. A base address
  // that is not set therefore never counts as a match in MediaRewrite.
  return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

engine::net::HttpClient& Client() { return Root::Modules::DataLoader::DataLoaderModule::Instance()->Client(); }

}  // namespace

const UrlData& UrlToObject::Urls() {
  // Static, so that the returned reference stays valid after the call when there is no handler or
  // it has no Url.
  static const UrlData defaults;
  DataHandler* handler = DataHandler::Instance();
  return handler && handler->Url ? *handler->Url : defaults;
}

bool UrlToObject::IsWellFormedAbsolute(std::string_view _url) {
  size_t scheme = SchemeLength(_url);
  if (scheme == 0 || !ProperlyEscaped(_url)) return false;
  std::string_view rest = _url.substr(scheme + 1);
  if (rest.substr(0, 2) == "//") {
    // An authority: a host must follow, except for file:///path.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    std::string lower(_url.substr(0, scheme));
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return !authority.empty() || lower == "file";
  }
  return !rest.empty();
}

bool UrlToObject::IsWellFormedRelative(std::string_view _url) {
  if (_url.empty() || SchemeLength(_url) != 0) return false;
  if (_url.substr(0, 2) == "//") return false;  // a network-path reference names a host
  // A ":" before the first "/" would read as a scheme.
  size_t colon = _url.find(':');
  // This catches what SchemeLength lets through: "1a:b" has no valid scheme but is still refused,
  // while "a/b:c" passes because the slash comes first. With no delimiter at all, find_first_of
  // gives npos and any colon is refused.
  if (colon != std::string_view::npos && colon < _url.find_first_of("/?#")) return false;
  return ProperlyEscaped(_url);
}

std::string UrlToObject::MediaRewrite(const std::string& _url, const UrlData& _urls) {
  // The media test comes first because mediaUrl may itself begin with jsonUrl; such an address
  // would otherwise get the media prefix a second time.
  if (StartsWith(_url, _urls.mediaUrl) || !StartsWith(_url, _urls.jsonUrl)) return _url;
  std::string out = _urls.mediaUrl + _url.substr(_urls.jsonUrl.size());
  // 13 is the length of "/media/media/". The search restarts after each replacement, so
  // "/media/media/media/" shrinks to "/media/media/" and then to "/media/".
  for (size_t at; (at = out.find("/media/media/")) != std::string::npos;) out.replace(at, 13, "/media/");
  return out;
}

std::string UrlToObject::FileName(const std::string& _url) {
  size_t slash = _url.rfind('/');
  return slash == std::string::npos ? _url : _url.substr(slash + 1);
}

void UrlToObject::ForgetCached(const std::string& _url) {
  // Client() dereferences the module instance, so its presence is tested first.
  if (Root::Modules::DataLoader::DataLoaderModule::Instance()) Client().ForgetCached(_url);
}

std::shared_ptr<Texture> UrlToObject::DecodeTexture(const std::string& _name, const std::string& _body) {
  using namespace engine::media;
  const auto* bytes = reinterpret_cast<const uint8_t*>(_body.data());
  std::string error;
  std::shared_ptr<Texture> texture;
  bool decoded = false;
  if (_body.size() >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) {
    // The code occupies bytes 84 to 87, so the body needs at least 88. A shorter one yields an
    // empty code and takes the warning branch.
    std::string code = _body.size() >= 88 ? _body.substr(84, 4) : std::string();
    if (code == "DXT1" || code == "DXT5") {
      // Set before parsing, so that a DXT1 or DXT5 file that fails keeps its own error and is not
      // tried as PNG or JPEG.
      decoded = true;
      if (auto level = ParseDds(bytes, _body.size(), &error)) {
        texture = Texture::CreateCompressed(_name, level->format, level->width, level->height, std::move(level->data));
        if (!texture) error = "DDS: inconsistent level";
      }
    } else {
      engine::Log::Warning("Wrong DDS Texture Format:" + code);
    }
  }
  if (!decoded) {
    ImageFileKind kind = DetectImageKind(bytes, _body.size());
    if (kind == ImageFileKind::Png || kind == ImageFileKind::Jpeg) {
      auto result = engine::media::DecodeTexture(_name, bytes, _body.size());
      texture = std::move(result.texture);
      error = std::move(result.error);
    } else {
      error = _body.empty() ? "empty body" : "neither PNG nor JPEG nor a DXT1 / DXT5 DDS file";
    }
  }
  if (!texture) {
    engine::Log::Warning("Unreadable picture " + _name + " : " + error);
    return nullptr;
  }
  texture->SetWrap(WrapMode::Clamp);
  return texture;
}

// The parameters are taken by value because the coroutine keeps them across its suspensions, when
// the caller's strings may be gone.
engine::FrameTask UrlToObject::GetTexture2D(std::string _imgUrl, TextureCallback _textureCallback,
                                            RequestCallback _requestCallback) {
  if (_imgUrl.empty()) {
    if (_textureCallback) _textureCallback(nullptr);
    co_return;
  }
  if (!IsWellFormedAbsolute(_imgUrl)) {
    engine::Log::Warning("Bad image URL to load");
    if (_textureCallback) _textureCallback(nullptr);
    co_return;
  }
  std::string address = MediaRewrite(_imgUrl, Urls());
  std::string name = FileName(address);
  auto request = HttpRequest::Create(
      address, HttpMethod::Get, [_textureCallback, name](HttpRequest& r, HttpResponse* response) {
        std::shared_ptr<Texture> texture;
        if (response && response->IsSuccess()) {
          // When the worker step ran, `prepared` holds a texture pointer, possibly null, and a
          // null one is not decoded a second time. The any_cast itself gives null only if nothing
          // was stored, and then the body is decoded here.
          if (auto* decoded = std::any_cast<std::shared_ptr<Texture>>(&response->prepared)) texture = std::move(*decoded);
          else texture = DecodeTexture(name, response->body);
          if (!texture) ForgetCached(r.Uri());  // asked again in full next time
        }
        if (_textureCallback) _textureCallback(std::move(texture));
      });
  // Decoded on the HTTP worker: a 2048 x 2048 PNG sheet takes tens of milliseconds, which
  // would otherwise be one long frame.
  request->SetWorkerStep([name](HttpResponse& response) {
    if (response.IsSuccess()) response.prepared = DecodeTexture(name, response.body);
  });
  // Handing the request out before Send lets the caller keep it and abort it at once, which the
  // IsDone test below picks up.
  if (_requestCallback) _requestCallback(request);
  if (request->IsDone()) {
    // Aborted before it was sent: it never completes, so the answer is nothing.
    if (_textureCallback) _textureCallback(nullptr);
    co_return;
  }
  Client().Send(request);
  auto answered = engine::net::Await(request);
  co_await answered;
  auto frame = engine::NextFrame();
  co_await frame;
}

engine::FrameTask UrlToObject::GetSprite(std::string _imgUrl, SpriteCallback _spriteCallback,
                                         RequestCallback _requestCallback) {
  if (_imgUrl.empty()) {
    if (_spriteCallback) _spriteCallback(std::nullopt);
    co_return;
  }
  std::string fileName = FileName(_imgUrl);
  if (fileName.empty()) {
    engine::Log::Warning("Unable to load this image. URL is null or empty : " + _imgUrl);
    if (_spriteCallback) _spriteCallback(std::nullopt);
    co_return;
  }
  std::string address = _imgUrl;
  if (IsWellFormedRelative(address)) {
    if (address.front() == '/') address.erase(0, 1);
    address = Urls().jsonUrl + address;
  }
  if (!IsWellFormedAbsolute(address)) {
    engine::Log::Warning("Bad image URL to load : " + address);
    if (_spriteCallback) _spriteCallback(std::nullopt);
    co_return;
  }
  address = MediaRewrite(address, Urls());
  // Captures copies, since the answer arrives after GetSprite has suspended. The name is the one
  // from the address as given, not from the rewritten one.
  TextureCallback onTexture = [_spriteCallback, fileName](std::shared_ptr<Texture> texture) {
    if (!texture) {
      if (_spriteCallback) _spriteCallback(std::nullopt);
      return;
    }
    engine::media::RectF whole{0, 0, float(texture->Width()), float(texture->Height())};
    engine::media::Sprite sprite(texture, whole, {0.5f, 0.5f}, 100.0f, {}, fileName);
    if (_spriteCallback) _spriteCallback(std::move(sprite));
    else texture->Destroy();  // nobody takes it
  };
  auto download = GetTexture2D(address, onTexture, _requestCallback);
  co_await download;
}

engine::FrameTask UrlToObject::ConvertJsonToText(std::string _jsonUrl, TextCallback _textCallback) {
  auto request = HttpRequest::Create(_jsonUrl, HttpMethod::Get, [_textCallback](HttpRequest& r, HttpResponse* response) {
    if (response && response->IsSuccess()) {
      if (_textCallback) _textCallback(response->body);
      return;
    }
    std::string detail;
    // An answer with an error status is logged as the status and an excerpt, such as "404:" and
    // the start of the body; without an answer the request's exception supplies the message.
    if (response) detail = std::to_string(response->statusCode) + ":" + engine::Log::Excerpt(response->body);
    else detail = "no answer (" + (r.Exception() ? r.Exception()->message : std::string("none")) + ")";
    engine::Log::Warning("Error on request : " + detail);
    if (_textCallback) _textCallback(std::string());
  });
  Client().Send(request);
  auto answered = engine::net::Await(request);
  co_await answered;
  auto frame = engine::NextFrame();
  co_await frame;
}
