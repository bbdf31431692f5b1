#pragma once
// A loopback server of pictures for the media tests: fixed bodies by path, a redirect, a
// held answer released by the test, and what each request carried.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "engine/media/dds.h"
#include "engine/media/image.h"
#include "tests/client/data/data_test_support.h"

namespace mediatest {

// A picture whose every 4x4 block is one colour that RGB565 holds exactly, so a DXT copy
// decodes to the same pixels as the PNG copy. Block (bx, by) counted from the top-left.
inline engine::media::Image BlockSheet(int w, int h) {
  engine::media::Image top(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int bx = x / 4, by = y / 4;
      top.Set(x, y, {uint8_t((bx * 5 % 32) * 255 / 31), uint8_t((by * 7 % 64) * 255 / 63),
                     uint8_t(((bx + by) * 3 % 32) * 255 / 31), 255});
    }
  return top;  // rows top first, as written to a file
}

// DXT5 blocks of a block-uniform picture given top row first (as a DDS file stores them).
inline std::vector<uint8_t> Dxt5TopDown(const engine::media::Image& top) {
  std::vector<uint8_t> out;
  for (int by = 0; by < top.height / 4; ++by)
    for (int bx = 0; bx < top.width / 4; ++bx) {
      auto c = top.At(bx * 4, by * 4);
      uint16_t rgb = uint16_t((c.r * 31 + 127) / 255 << 11 | (c.g * 63 + 127) / 255 << 5 | (c.b * 31 + 127) / 255);
      const uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0, uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb),
                                 uint8_t(rgb >> 8), 0, 0, 0, 0};
      out.insert(out.end(), block, block + 16);
    }
  return out;
}

inline std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// PNG bytes of a picture given top row first.
inline std::string PngOf(const engine::media::Image& top) {
  std::vector<uint8_t> bytes;
  engine::media::EncodePng(top.FlippedRows(), bytes);
  return Str(bytes);
}

// Files served by path, each with its content type; an answer to the held path waits until
// Release(). Thread-safe: the server's threads call Serve, the test the rest.
class HeldFiles {
 public:
  void Put(const std::string& path, std::string body, std::string type = "image/png") {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = {std::move(body), std::move(type)};
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(path);
  }
  // Answers to this path wait until Release().
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = path;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_.clear();
    }
    wake_.notify_all();
  }
  // Waits while the request's path is held, then answers its file or 404 "not here".
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return held_.empty() || held_ != req.path; });
    auto it = files_.find(req.path);
    if (it == files_.end()) {
      res.status = 404;
      res.set_content("not here", "text/plain");
      return;
    }
    res.set_content(it->second.first, it->second.second);
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, std::pair<std::string, std::string>> files_;
  std::string held_;
};

// DDS file bytes (DXT5) of a block-uniform picture given top row first.
inline std::string DdsOf(const engine::media::Image& top) {
  auto dds = engine::media::EncodeDds(engine::media::TextureFormat::DXT5, top.width, top.height, Dxt5TopDown(top));
  return Str(dds);
}

class MediaServer {
 public:
  MediaServer()
      : server([this](httplib::Server& s) {
          s.set_keep_alive_max_count(1);
          s.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        }) {}
  ~MediaServer() { Release(); }

  void Put(const std::string& path, std::string body, std::string type = "image/png") {
    files.Put(path, std::move(body), std::move(type));
  }
  // Answers to this path wait until Release().
  void Hold(const std::string& path) { files.Hold(path); }
  void Release() { files.Release(); }
  std::string Base() const { return server.Base(); }
  std::vector<datatest::Seen> Requests() const { return server.Requests(); }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/redirect-to-file") {
      res.status = 302;
      res.set_header("Location", "file:///etc/passwd");
      return;
    }
    files.Serve(req, res);
  }

  HeldFiles files;
  datatest::TestServer server;  // last: stops first
};

}  // namespace mediatest
