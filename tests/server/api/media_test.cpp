// The media folder over real HTTP: what is served, how it revalidates, and that no request
// path reaches a file outside the folder. Requests go through a raw socket so that the target
// reaches the server byte for byte (no client rewrites "..", backslashes or escapes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "server/src/crypto.h"
#include "tests/server/api/server_fixture.h"

namespace palmares::server::testing {
namespace {

namespace fs = std::filesystem;

// Runs a real server over a temporary media folder and inspects its answers at the level of HTTP
// bytes. Raw sends one request and splits the reply into a RawAnswer, which the tests compare with
// the files on disk and their SHA-256. The folder and the server are built once for the whole
// suite, so a rewritten file or a fault left set is seen by whichever test runs next. Around the
// served folder lie files holding a marker text, and no answer may contain it.
struct RawAnswer {
  int status = 0;                              // 0: no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// Opens one connection per request and asks the server to close it, so the end of the body is
// simply the end of the stream and no length is parsed. Each line in headers must bring its own
// "\r\n". On any socket failure or a reply that is not HTTP/1.1 the status stays 0, which fails
// the callers' status checks.
RawAnswer Raw(int port, const std::string& method, const std::string& target, const std::string& headers = "") {
  RawAnswer out;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return out;
  // Bounds each recv to 10 seconds, so a silent server ends the read loop instead of hanging the
  // test; whatever arrived by then is still parsed.
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return out;
  }
  const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n" + headers + "\r\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
  // would end the test process. A partial send counts as failure.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    ::close(fd);
    return out;
  }
  std::string text;
  char buffer[16384];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  const size_t end = text.find("\r\n\r\n");
  if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return out;
  // "HTTP/1.1 " is 9 characters long, so the status code starts at offset 9.
  out.status = std::atoi(text.c_str() + 9);
  // Starts after the status line. The last header's line break is the one found at end, so line
  // then becomes end + 2 and the loop stops before the blank line.
  for (size_t line = text.find("\r\n") + 2; line < end;) {
    const size_t next = text.find("\r\n", line);
    const std::string header = text.substr(line, next - line);
    const size_t colon = header.find(':');
    std::string name = header.substr(0, colon);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A header sent twice keeps its last value.
    out.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
    line = next + 2;
  }
  out.body = text.substr(end + 4);
  return out;
}

// Creates missing parent folders and replaces any existing content. The stream is a temporary, so
// it is closed and flushed by the end of the statement, before a following request can read the
// file.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Marker content for files outside the folder; finding it in a body proves that one of them was
// read.
constexpr char kSecret[] = "SECRET-BESIDE-THE-MEDIA-FOLDER";

// A media folder with pictures, links in and out, and a secret file next to it.
class MediaTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folders;
    // remove_all then clears what an earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("palmares-media-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path media = root_ / "media";
    Write(root_ / "secret.txt", kSecret);
    Write(root_ / "outside" / "secret.png", kSecret);
    Write(media / "a.png", std::string("\x89PNG\r\n\x1a\n", 8) + "picture a");
    Write(media / "pics" / "b.JPG", "\xFF\xD8\xFF jpeg b");
    Write(media / "pics" / "c.jpeg", "\xFF\xD8\xFF jpeg c");
    Write(media / "pics" / "with space.png", "spaced");
    // The length of 8 keeps the three NUL bytes, at which a plain C string would end.
    Write(media / "themes" / "sheet.dds", std::string("DDS \x7C\0\0\0", 8) + "blocks");
    Write(media / "themes" / "atlas.json", "{\"frames\":[]}");
    Write(media / "notes.bin", "bytes");
    Write(media / ".hidden.png", "dot file");
    fs::create_directories(media / "empty");
    // Relative link targets resolve from the folder holding the link. Thus media/up is the parent
    // of media, and /media/up/secret.txt would name the secret file without any ".." in the
    // request.
    fs::create_symlink(root_ / "secret.txt", media / "out.png");
    fs::create_symlink("../outside", media / "outdir");
    fs::create_symlink("..", media / "up");
    fs::create_symlink("with space.png", media / "pics" / "alias.png");  // stays inside: served
    fs::create_symlink("../a.png", media / "pics" / "parent.png");
    Options options;
    options.mediaDir = media.string();
    server_ = StartFixtureServer(options);
  }
  // The server goes first, so that it is not still serving from the folder while it is deleted.
  static void TearDownTestSuite() {
    server_.reset();
    fs::remove_all(root_);
  }
  static int Port() { return server_->Port(); }
  static fs::path Media() { return root_ / "media"; }

  static fs::path root_;
  static std::unique_ptr<Server> server_;
};

fs::path MediaTest::root_;
std::unique_ptr<Server> MediaTest::server_;

// Reads in binary so that the bytes match the HTTP body exactly. A file that cannot be opened
// reads as empty.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(MediaTest, ServesFilesWithTheirTypeAndNoSession) {
  struct Case {
    std::string target;
    std::string file;
    std::string type;
  };
  // The type follows the extension whatever its case, so b.JPG is image/jpeg, and an unknown
  // extension gives application/octet-stream. The query is no part of the file name. A link is
  // served with the content of its target as long as that lies inside the folder.
  const Case cases[] = {
      {"/media/a.png", "a.png", "image/png"},
      {"/media/pics/b.JPG", "pics/b.JPG", "image/jpeg"},
      {"/media/pics/c.jpeg", "pics/c.jpeg", "image/jpeg"},
      {"/media/pics/with%20space.png", "pics/with space.png", "image/png"},
      {"/media/themes/sheet.dds", "themes/sheet.dds", "image/vnd-ms.dds"},
      {"/media/themes/atlas.json", "themes/atlas.json", "application/json"},
      {"/media/themes/atlas.json?v=2", "themes/atlas.json", "application/json"},
      {"/media/notes.bin", "notes.bin", "application/octet-stream"},
      {"/media/pics/alias.png", "pics/with space.png", "image/png"},
      {"/media/pics/parent.png", "a.png", "image/png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RawAnswer a = Raw(Port(), "GET", c.target);  // no Authorization header
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.Header("content-type"), c.type);
    EXPECT_EQ(a.body, FileBytes(Media() / c.file));
    // The tag is the quoted hash of the content, so it changes with the bytes and not with the
    // file's time.
    EXPECT_EQ(a.Header("etag"), "\"" + Sha256Hex(a.body) + "\"");
    // no-cache lets a client keep a copy but makes it ask again before each use, which is where
    // the tag comes in.
    EXPECT_EQ(a.Header("cache-control"), "no-cache");
    EXPECT_FALSE(a.Header("last-modified").empty());
  }
}

TEST_F(MediaTest, NoPathLeavesTheFolder) {
  // Escapes are decoded once: %252e becomes the literal text %2e, which names no file. Some
  // targets do exist, such as /media/./a.png and .hidden.png, and are still refused. The absolute
  // paths matter because joining one with std::filesystem's / operator discards the folder on the
  // left.
  const std::string cases[] = {
      "/media/../secret.txt",
      "/media/pics/../../secret.txt",
      "/media/%2e%2e/secret.txt",
      "/media/%2E%2E/secret.txt",
      "/media/.%2e/secret.txt",
      "/media/..%2fsecret.txt",
      "/media/%2e%2e%2fsecret.txt",
      "/media/pics/..%2F..%2Fsecret.txt",
      "/media/%252e%252e/secret.txt",
      "/media/..\\secret.txt",
      "/media/pics\\..\\..\\secret.txt",
      "/media/..%5csecret.txt",
      "/media/..%5Csecret.txt",
      "/media//etc/passwd",
      "/media/%2fetc%2fpasswd",
      "/media/%2Fetc/passwd",
      "/media/./a.png",
      "/media/a.png%00",
      "/media/a.png%00.json",
      "/media/%00/../secret.txt",
      "/media/out.png",
      "/media/outdir/secret.png",
      "/media/up/secret.txt",
      "/media/.hidden.png",
      "/media/",
      "/media",
      "/media/pics",
      "/media/pics/",
      "/media/empty/",
      "/media/missing.png",
      "/media/a.png/",
      "http://127.0.0.1/media/../secret.txt",
      "/media/" + Media().string() + "/a.png",
      "/media/" + (root_ / "secret.txt").string(),
  };
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    for (const char* method : {"GET", "HEAD"}) {
      RawAnswer a = Raw(Port(), method, target);
      EXPECT_EQ(a.status, 404) << method;
      // The status alone would not show a 404 that carries file content, so the body is searched
      // too. "root:" is how /etc/passwd usually begins.
      EXPECT_EQ(a.body.find(kSecret), std::string::npos);
      EXPECT_EQ(a.body.find("root:"), std::string::npos);
    }
  }
}

TEST_F(MediaTest, OnlyGetAndHead) {
  // HEAD must announce the length GET would send while the body itself stays empty.
  const std::string size = std::to_string(fs::file_size(Media() / "a.png"));
  RawAnswer head = Raw(Port(), "HEAD", "/media/a.png");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.Header("content-length"), size);
  EXPECT_EQ(head.Header("content-type"), "image/png");
  EXPECT_FALSE(head.Header("etag").empty());
  EXPECT_TRUE(head.body.empty());
  // The method is judged before the path: a missing file and a path leading out of the folder get
  // the same 405 as an existing picture.
  for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
    for (const char* target : {"/media/a.png", "/media/missing.png", "/media/../secret.txt"}) {
      SCOPED_TRACE(std::string(method) + " " + target);
      // The explicit zero length tells the server that no body follows.
      RawAnswer a = Raw(Port(), method, target, "Content-Length: 0\r\n");
      EXPECT_EQ(a.status, 405);
      // HTTP requires a 405 to list the allowed methods in Allow.
      EXPECT_EQ(a.Header("allow"), "GET, HEAD");
      EXPECT_EQ(a.body.find(kSecret), std::string::npos);
    }
  }
}

TEST_F(MediaTest, RevalidatesByTagThenByDate) {
  RawAnswer first = Raw(Port(), "GET", "/media/pics/c.jpeg");
  ASSERT_EQ(first.status, 200);
  const std::string etag = first.Header("etag");
  const std::string date = first.Header("last-modified");
  struct Case {
    std::string headers;
    int status;
  };
  // If-None-Match accepts a list, the weak form W/ and *, and any match gives 304. A date older
  // than the file or one that cannot be parsed gives the full 200 answer.
  const Case cases[] = {
      {"If-None-Match: " + etag + "\r\n", 304},
      {"If-None-Match: \"other\", " + etag + "\r\n", 304},
      {"If-None-Match: W/" + etag + "\r\n", 304},
      {"If-None-Match: *\r\n", 304},
      {"If-None-Match: \"other\"\r\n", 200},
      {"If-Modified-Since: " + date + "\r\n", 304},
      {"If-Modified-Since: Sat, 01 Jan 2000 00:00:00 GMT\r\n", 200},
      {"If-Modified-Since: yesterday\r\n", 200},
      // The tag decides when both are sent.
      {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + date + "\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    for (const char* method : {"GET", "HEAD"}) {
      RawAnswer a = Raw(Port(), method, "/media/pics/c.jpeg", c.headers);
      EXPECT_EQ(a.status, c.status) << method;
      // A 304 carries the tag as well, so the client can tell which stored copy is confirmed.
      EXPECT_EQ(a.Header("etag"), etag);
      if (c.status == 304 || std::string(method) == "HEAD") {
        EXPECT_TRUE(a.body.empty());
      } else {
        EXPECT_EQ(a.body, first.body);
      }
    }
  }
  // New content: a new tag, and the old one no longer matches.
  Write(Media() / "pics" / "c.jpeg", "\xFF\xD8\xFF jpeg c, drawn again");
  // The rewrite can fall in the same second as the first version, and Last-Modified counts whole
  // seconds, so only the tag is sure to tell the two apart.
  RawAnswer changed = Raw(Port(), "GET", "/media/pics/c.jpeg", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "\xFF\xD8\xFF jpeg c, drawn again");
  EXPECT_EQ(changed.Header("etag"), "\"" + Sha256Hex(changed.body) + "\"");
  EXPECT_EQ(Raw(Port(), "GET", "/media/pics/c.jpeg", "If-None-Match: " + changed.Header("etag") + "\r\n").status, 304);
}

// Walks one file through a status fault and two body faults. Each is cleared again because the
// server is shared by the suite. The path is given here both with and without its leading slash.
TEST_F(MediaTest, FaultsReachMediaFiles) {
  const std::string body = FileBytes(Media() / "themes" / "atlas.json");
  server_->SetFault("media/themes/atlas.json", 404);
  EXPECT_EQ(Raw(Port(), "GET", "/media/themes/atlas.json").status, 404);
  server_->SetFault("media/themes/atlas.json", 0);
  server_->SetBodyFault("/media/themes/atlas.json", BadBody::Truncated);
  RawAnswer cut = Raw(Port(), "GET", "/media/themes/atlas.json");
  EXPECT_EQ(cut.status, 200);
  // The cut is at half the size, rounded down: the 13 bytes of {"frames":[]} leave the 6 bytes
  // {"fram.
  EXPECT_EQ(cut.body, body.substr(0, body.size() / 2));
  server_->SetBodyFault("/media/themes/atlas.json", BadBody::Garbage);
  EXPECT_NE(Raw(Port(), "GET", "/media/themes/atlas.json").body, body);
  server_->SetBodyFault("/media/themes/atlas.json", BadBody::None);
  EXPECT_EQ(Raw(Port(), "GET", "/media/themes/atlas.json").body, body);
}

}  // namespace
}  // namespace palmares::server::testing
