// The floor under the app's memory: the same offscreen OpenGL ES 3 context the headless app
// opens (engine::platform::Host, Offscreen, 1080 x 1920, the renderer's programs compiled),
// one frame drawn and read back into one buffer, and nothing else: no scene, no assets, no
// fonts. Prints its own peak and current RSS (/proc/self/status VmHWM, VmRSS) on stdout.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/platform/host.h"
#include "engine/scene/loop.h"

namespace {
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  engine::Loop loop;
  engine::platform::HostOptions options;
  options.mode = engine::platform::HostMode::Offscreen;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &options.offscreenWidth, &options.offscreenHeight);
  std::string error;
  auto host = engine::platform::Host::Open(loop, options, &error);
  if (!host) {
    std::fprintf(stderr, "bare_context: %s\n", error.c_str());
    return 1;
  }
  host->SetDrawCallback([](engine::render::DrawList&) {});
  auto frame = host->Capture(&error);
  if (!frame) {
    std::fprintf(stderr, "bare_context: %s\n", error.c_str());
    return 1;
  }
  std::printf("bare_context: %dx%d read back, VmHWM %ld kB, VmRSS %ld kB\n", frame->width, frame->height,
              StatusKb("VmHWM"), StatusKb("VmRSS"));
  return 0;
}
