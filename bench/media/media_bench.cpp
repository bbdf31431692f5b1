// A 2048 x 2048 sheet, as DXT5 DDS and as PNG, with an atlas of fifteen frames: the body to
// texture decoding of UrlToObject, the upload to the GPU (an offscreen GLES context: Mesa's
// llvmpipe here; the DDS blocks go up compressed), the atlas read and SkinCreator's slicing.
// With the demo media drawn (PALMARES_DEMO_MEDIA_DIR) the demo theme's own files are read;
// otherwise a synthetic sheet of the same size.
#include <benchmark/benchmark.h>

#include <string>

#include "client/media/skin_creator.h"
#include "client/media/url_to_object.h"
#include "engine/json/json.h"
#include "engine/media/dds.h"
#include "engine/media/image.h"
#include "engine/media/image_decode.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/renderer.h"

namespace {

using engine::media::Image;

const char* const kNames[] = {"Background", "Title_Background", "Date_Background", "Footer_Background",
                              "Header_Background", "Gauge_Circle", "Player_Circle", "Button_Generic_01",
                              "Button_Generic_02", "Button_Generic_03", "Button_Filter_01_Idle",
                              "Button_Filter_01_Selected", "Button_Filter_02_Idle", "Button_Filter_02_Selected",
                              "Button_Swipe"};

std::string Atlas() {
  std::string json = "{\"frames\":[";
  for (int i = 0; i < 15; ++i) {
    int x = (i % 4) * 512, y = (i / 4) * 512;
    json += std::string(i ? "," : "") + "{\"filename\":\"" + kNames[i] + ".png\",\"frame\":{\"x\":" +
            std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"w\":500,\"h\":300},\"pivot\":{\"x\":0.5,\"y\":0.5}}";
  }
  return json + "],\"meta\":{\"size\":{\"w\":2048,\"h\":2048},\"scale\":1.0}}";
}

// A sheet with a smooth picture (the PNG compresses like a real theme, not like a flat fill).
Image Sheet() {
  Image img(2048, 2048);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 2048; ++x)
      img.Set(x, y, {uint8_t(x / 8), uint8_t(y / 8), uint8_t((x + y) / 16), uint8_t(255 - (x % 512) / 4)});
  return img;
}

std::string DdsBody() {
  // Blocks content does not change the cost of reading them: a fixed byte pattern.
  std::vector<uint8_t> blocks(engine::media::TextureDataSize(engine::media::TextureFormat::DXT5, 2048, 2048));
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 131 + (i >> 9));
  auto bytes = engine::media::EncodeDds(engine::media::TextureFormat::DXT5, 2048, 2048, blocks);
  return std::string(bytes.begin(), bytes.end());
}

std::string PngBody() {
  std::vector<uint8_t> bytes;
  engine::media::EncodePng(Sheet(), bytes);
  return std::string(bytes.begin(), bytes.end());
}

// A demo file, or empty.
std::string DemoFile(const char* relative) {
#ifdef PALMARES_DEMO_MEDIA_DIR
  std::vector<uint8_t> bytes;
  if (engine::media::ReadFileBytes(std::string(PALMARES_DEMO_MEDIA_DIR) + "/" + relative, bytes))
    return std::string(bytes.begin(), bytes.end());
#endif
  (void)relative;
  return {};
}

engine::render::Renderer* Gpu() {
  static std::unique_ptr<engine::render::OffscreenContext> context;
  static std::unique_ptr<engine::render::Renderer> renderer;
  if (!context) {
    std::string error;
    context = engine::render::OffscreenContext::Create(&error);
    if (!context || !context->MakeCurrent()) return nullptr;
    renderer = engine::render::Renderer::Create({}, &error);
  }
  return renderer.get();
}

void LoadUploadAndSlice(benchmark::State& state, const std::string& body, const std::string& atlasText) {
  engine::render::Renderer* gpu = Gpu();
  if (!gpu) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) {
    auto texture = UrlToObject::DecodeTexture("sheet", body);
    if (!texture || !gpu->Upload(*texture)) {
      state.SkipWithError("sheet not read or not uploaded");
      return;
    }
    auto atlas = engine::json::Read<AtlasData>(atlasText);
    auto skin = SkinCreator::CreateSkinFromAtlas(texture, *atlas);
    benchmark::DoNotOptimize(skin->Elements().size());
    state.PauseTiming();
    texture->Destroy();
    state.ResumeTiming();
  }
}

void BM_DdsSheet(benchmark::State& state) {
  static const std::string demo = DemoFile("themes/forest/sheet.dds");
  static const std::string body = demo.empty() ? DdsBody() : demo;
  static const std::string atlas = demo.empty() ? Atlas() : DemoFile("themes/forest/atlas.json");
  state.SetLabel(demo.empty() ? "synthetic" : "demo forest");
  LoadUploadAndSlice(state, body, atlas);
}
void BM_PngSheet(benchmark::State& state) {
  static const std::string demo = DemoFile("themes/demo/sheet.png");
  static const std::string body = demo.empty() ? PngBody() : demo;
  static const std::string atlas = demo.empty() ? Atlas() : DemoFile("themes/demo/atlas.json");
  state.SetLabel(demo.empty() ? "synthetic" : "demo ocean");
  LoadUploadAndSlice(state, body, atlas);
}
// The synthetic PNG: a smooth picture that compresses less than the demo's flat frames.
void BM_PngSheetSynthetic(benchmark::State& state) {
  static const std::string body = PngBody();
  LoadUploadAndSlice(state, body, Atlas());
}

}  // namespace

BENCHMARK(BM_DdsSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PngSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PngSheetSynthetic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
