// The floor under the app's memory: the same offscreen OpenGL ES 3 context the headless app
// opens (engine::platform::Host, Offscreen, 1080 x 1920, the renderer's programs compiled),
// one frame drawn and read back into one buffer, and nothing else: no scene, no assets, no
// fonts. Prints its own peak and current RSS (/proc/self/status VmHWM, VmRSS) on stdout.
// With --draw the frame holds one of each kind of draw the interface makes (a plain
// rectangle, an RGBA8 sprite, a line of text from the glyph atlas): what the software GL
// costs as soon as anything is drawn (shader variants compiled, code pages of the compiler).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/media/texture.h"
#include "engine/platform/host.h"
#include "engine/render/draw_list.h"
#include "engine/render/text_layout.h"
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
  bool draw = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--draw") == 0) draw = true;
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
      std::sscanf(argv[i + 1], "%dx%d", &options.offscreenWidth, &options.offscreenHeight);
  }
  std::string error;
  auto host = engine::platform::Host::Open(loop, options, &error);
  if (!host) {
    std::fprintf(stderr, "bare_context: %s\n", error.c_str());
    return 1;
  }
  std::shared_ptr<engine::media::Texture> sprite;
  engine::render::TextLayout text;
  if (draw) {
    sprite = engine::media::Texture::CreateRGBA8("sprite", 4, 4, std::vector<uint8_t>(64, 200));
    engine::render::TextRun run;
    run.text = "Palmarès 2024";
    run.size = 48;
    engine::render::TextLayoutParams params;
    params.boxWidth = 1000;
    text = engine::render::LayoutText({run}, params);
  }
  host->SetDrawCallback([&](engine::render::DrawList& list) {
    if (!draw) return;
    list.AddRect({0, 0, 1080, 1920}, {240, 242, 245, 255});
    list.AddRect({100, 100, 400, 200}, {37, 99, 235, 200});
    list.AddQuad(sprite, {100, 400, 200, 200}, {0, 0, 1, 1}, {255, 255, 255, 255});
    engine::render::AppendText(list, text, {100, 800});
  });
  auto frame = host->Capture(&error);
  if (!frame) {
    std::fprintf(stderr, "bare_context: %s\n", error.c_str());
    return 1;
  }
  std::printf("bare_context: %dx%d read back, VmHWM %ld kB, VmRSS %ld kB\n", frame->width, frame->height,
              StatusKb("VmHWM"), StatusKb("VmRSS"));
  return 0;
}
