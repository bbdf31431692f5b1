// A 2048 x 2048 sheet, as DXT5 DDS and as PNG, with an atlas of fifteen frames: the body to
// texture decoding of UrlToObject, the atlas read and SkinCreator's slicing. The upload to
// the GPU is not included (no context here); the DDS blocks go up unchanged.
#include <benchmark/benchmark.h>

#include <string>

#include "client/media/skin_creator.h"
#include "client/media/url_to_object.h"
#include "engine/json/json.h"
#include "engine/media/dds.h"
#include "engine/media/image.h"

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

void LoadAndSlice(benchmark::State& state, const std::string& body) {
  const std::string atlasText = Atlas();
  for (auto _ : state) {
    auto texture = UrlToObject::DecodeTexture("sheet", body);
    auto atlas = engine::json::Read<AtlasData>(atlasText);
    auto skin = SkinCreator::CreateSkinFromAtlas(texture, *atlas);
    benchmark::DoNotOptimize(skin->Elements().size());
  }
}

void BM_DdsSheet(benchmark::State& state) {
  static const std::string body = DdsBody();
  LoadAndSlice(state, body);
}
void BM_PngSheet(benchmark::State& state) {
  static const std::string body = PngBody();
  LoadAndSlice(state, body);
}

}  // namespace

BENCHMARK(BM_DdsSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PngSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
