// The media folder served under the media path of mediaUrl ("/media/"): pictures, sheets and
// atlas files, fetched without a session header.
//
// Only GET and HEAD are answered (any other method: 405 with "Allow: GET, HEAD"). A request
// path maps to a regular file strictly inside the folder, or to 404: empty, "." and ".."
// segments (also percent-encoded ones, which arrive decoded), backslashes, NUL bytes, dot files
// and links that lead out of the folder never name a file. Each file answers with a strong
// ETag (its content's SHA-256), Last-Modified and "Cache-Control: no-cache"; If-None-Match, or
// else If-Modified-Since, answers 304 without a body.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace palmares::server {

class MediaFiles {
 public:
  // `dir` must be an existing folder; `mediaPath` starts and ends with "/".
  static std::unique_ptr<MediaFiles> Open(const std::string& dir, const std::string& mediaPath, std::string& error);

  // True when the request path lies under the media path (the caller then lets Serve answer).
  bool Owns(const std::string& requestPath) const;
  // Answers a request whose path Owns().
  void Serve(const httplib::Request& req, httplib::Response& res);
  // The file a decoded request path names, as a canonical path inside the folder; nullopt
  // when it names nothing servable.
  std::optional<std::string> Resolve(const std::string& requestPath) const;
  // "image/png", "image/jpeg", "image/vnd-ms.dds", "application/json", else
  // "application/octet-stream"; by the extension, in any case.
  static std::string ContentTypeOf(const std::string& path);

 private:
  MediaFiles(std::string root, std::string mediaPath) : root_(std::move(root)), mediaPath_(std::move(mediaPath)) {}

  // A file's tag, kept while its size and modification time stay the same.
  struct Tag {
    long long size = -1;
    struct timespec mtime {};
    std::string etag;
  };

  std::string root_;       // canonical, without a trailing "/"
  std::string mediaPath_;  // "/media/"
  std::mutex tagsMutex_;
  std::map<std::string, Tag> tags_;
};

}  // namespace palmares::server
