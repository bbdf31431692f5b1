/*
 * Serves files from one folder over HTTP, with validators that let a client skip downloads it
 * already has. Open() fixes the canonical root, against which Resolve() later compares each
 * canonical file path. Serve() checks the method, resolves and opens the file, finds or computes
 * its tag, and then answers 304 or the full body. The tag map is the only state that changes
 * between requests, and a mutex guards it.
 */
#include "server/src/media_files.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "server/src/crypto.h"

namespace palmares::server {

namespace {

// Empty when the path can't be resolved, for instance because nothing exists there; both callers
// treat that as not found.
std::string Canonical(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string HttpDate(time_t when) {
  struct tm tm {};
  gmtime_r(&when, &tm);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" (the only form HTTP senders may produce); nullopt otherwise.
std::optional<time_t> ParseHttpDate(const std::string& text) {
  struct tm tm {};
  const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end != '\0') return std::nullopt;
  return ::timegm(&tm);
}

// If-None-Match: "*" or a list of entity tags; weak comparison, as the header asks.
bool TagListMatches(const std::string& header, const std::string& etag) {
  size_t start = 0;
  while (start < header.size()) {
    size_t comma = header.find(',', start);
    if (comma == std::string::npos) comma = header.size();
    std::string item = header.substr(start, comma - start);
    // An item of blanks alone ends up empty: the first erase removes it all, and npos + 1 is 0 in
    // the second.
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    if (item.rfind("W/", 0) == 0) item.erase(0, 2);
    if (item == "*" || item == etag) return true;
    start = comma + 1;
  }
  return false;
}

void SendDetail(httplib::Response& res, int status, const char* detail) {
  res.status = status;
  res.set_content(nlohmann::json{{"detail", detail}}.dump(), "application/json; charset=utf-8");
}

}  // namespace

std::unique_ptr<MediaFiles> MediaFiles::Open(const std::string& dir, const std::string& mediaPath,
                                             std::string& error) {
  struct stat info {};
  std::string root = Canonical(dir);
  if (root.empty() || ::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "media folder not found: " + dir;
    return nullptr;
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return std::unique_ptr<MediaFiles>(new MediaFiles(root, mediaPath));
}

bool MediaFiles::Owns(const std::string& requestPath) const {
  // The second test lets "/media" through for "/media/"; Resolve() then finds no file name in it
  // and Serve() answers 404.
  return requestPath.compare(0, mediaPath_.size(), mediaPath_) == 0 ||
         requestPath + "/" == mediaPath_;
}

std::string MediaFiles::ContentTypeOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "dds") return "image/vnd-ms.dds";
  if (ext == "json") return "application/json";
  return "application/octet-stream";
}

std::optional<std::string> MediaFiles::Resolve(const std::string& requestPath) const {
  // The length test also guards the substr below, which would throw for "/media", shorter than the
  // prefix.
  if (!Owns(requestPath) || requestPath.size() <= mediaPath_.size()) return std::nullopt;
  // The path arrives percent-decoded: "%2e%2e", "%2f" and "%00" are already "..", "/" and NUL.
  const std::string rest = requestPath.substr(mediaPath_.size());
  std::string relative;
  size_t start = 0;
  // With <= a trailing slash gives one last empty segment, so "a/" is refused instead of naming a.
  while (start <= rest.size()) {
    size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    const std::string segment = rest.substr(start, slash - start);
    // Empty segments would let an absolute path through; dot files are no media.
    if (segment.empty() || segment.front() == '.') return std::nullopt;
    // The length 2 is needed for the NUL to be in the set; a NUL in the path would otherwise end
    // it early at c_str().
    if (segment.find_first_of(std::string("\\\0", 2)) != std::string::npos) return std::nullopt;
    relative += "/" + segment;
    start = slash + 1;
  }
  // Links are followed, then the target must still lie inside the folder.
  const std::string file = Canonical(root_ + relative);
  // The size test covers an empty result and makes the index valid. The slash test keeps
  // /srv/media2/x.png from passing for root /srv/media.
  if (file.size() <= root_.size() + 1 || file.compare(0, root_.size(), root_) != 0 || file[root_.size()] != '/') {
    return std::nullopt;
  }
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return file;
}

void MediaFiles::Serve(const httplib::Request& req, httplib::Response& res) {
  if (req.method != "GET" && req.method != "HEAD") {
    res.set_header("Allow", "GET, HEAD");
    SendDetail(res, 405, "method not allowed");
    return;
  }
  const std::optional<std::string> file = Resolve(req.path);
  // O_NOFOLLOW makes the open fail if the last component became a link after Resolve(), and fstat
  // then describes the very file that is read.
  const int fd = file ? ::open(file->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    SendDetail(res, 404, "not found");
    return;
  }
  std::string body;
  bool read = false;
  auto readBody = [&] {
    body.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < body.size()) {
      const ssize_t n = ::pread(fd, body.data() + done, body.size() - done, static_cast<off_t>(done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    body.resize(done);
    read = true;
  };
  // The tag is computed once per version of the file; a revalidation then reads nothing.
  std::string etag;
  {
    std::lock_guard lock(tagsMutex_);
    // A path not seen yet gets a Tag of size -1, which matches no file, so etag stays empty and is
    // computed below.
    const Tag& tag = tags_[*file];
    if (tag.size == info.st_size && tag.mtime.tv_sec == info.st_mtim.tv_sec &&
        tag.mtime.tv_nsec == info.st_mtim.tv_nsec) {
      etag = tag.etag;
    }
  }
  if (etag.empty()) {
    // Reading and hashing run outside the lock so that a large file doesn't hold up other
    // requests; two requests may both compute the same tag.
    readBody();
    etag = "\"" + Sha256Hex(body) + "\"";
    std::lock_guard lock(tagsMutex_);
    tags_[*file] = Tag{static_cast<long long>(info.st_size), info.st_mtim, etag};
  }

  // Set before the conditional checks so that a 304 carries these headers too.
  res.set_header("ETag", etag);
  res.set_header("Last-Modified", HttpDate(info.st_mtim.tv_sec));
  res.set_header("Cache-Control", "no-cache");
  bool unchanged = false;
  if (req.has_header("If-None-Match")) {
    unchanged = TagListMatches(req.get_header_value("If-None-Match"), etag);
  } else if (req.has_header("If-Modified-Since")) {
    const auto since = ParseHttpDate(req.get_header_value("If-Modified-Since"));
    // HTTP dates have whole seconds, so the fraction is left out: a file changed at second 100.7
    // is announced as 100, and a client sending 100 back gets 304. An unreadable date leads to the
    // full answer.
    unchanged = since && info.st_mtim.tv_sec <= *since;
  }
  if (unchanged) {
    ::close(fd);
    res.status = 304;
    return;
  }
  // The body is already loaded if the tag had to be computed.
  if (!read) readBody();
  ::close(fd);
  res.status = 200;
  res.set_content(std::move(body), ContentTypeOf(*file));
}

}  // namespace palmares::server
