// Decoding PNG / JPEG / DDS bodies, corrupt bodies, S3TC blocks, and the row-order
// convention that makes PNG and DDS sprite sheets slice the same frames.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/media/dds.h"
#include "engine/media/image_decode.h"
#include "engine/media/s3tc.h"
#include "engine/media/sdl_rw_vector.h"
#include "engine/media/sprite.h"
#include "test_images.h"

using namespace engine::media;
using rendertest::Dxt1Block;
using rendertest::Dxt5Block;
using rendertest::Rgb565;
using rendertest::Solid;

namespace {

// A 6x4 picture whose every pixel is distinct enough to catch a flipped or shifted row.
Image Gradient(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Set(x, y, {uint8_t(x * 40), uint8_t(y * 60), uint8_t(200 - x * 10), 255});
  return img;
}

std::vector<uint8_t> Png(const Image& img) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(EncodePng(img, bytes, &error)) << error;
  return bytes;
}

std::vector<uint8_t> Jpeg(const Image& img) {
  Image top = img.FlippedRows();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(top.rgba.data(), top.width, top.height, 32, top.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = engine::media::detail::VectorWriter(bytes);
  EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 1, 95), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  return bytes;
}

// CRC-32 of a PNG chunk's type and data.
uint32_t PngCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return c ^ 0xFFFFFFFFu;
}

const int kAll0[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
const int kAll1[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
// First stored row uses colour 0, the others colour 1: shows whether rows inside a block flip.
const int kFirstRow0[4][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

}  // namespace

TEST(ImageDecode, PngRoundTripKeepsPixelsBottomRowFirst) {
  Image src = Gradient(6, 4);
  auto bytes = Png(src);
  ASSERT_EQ(DetectImageKind(bytes.data(), bytes.size()), ImageFileKind::Png);
  std::string error;
  auto img = DecodeImage(bytes, &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(CompareImages(*img, src, 0).differingPixels, 0);
  auto tex = DecodeTexture("grad", bytes);
  ASSERT_TRUE(tex) << tex.error;
  EXPECT_EQ(tex.texture->Format(), TextureFormat::RGBA8);
  EXPECT_EQ(tex.texture->Width(), 6);
  EXPECT_EQ(tex.texture->Height(), 4);
  EXPECT_EQ(tex.texture->Name(), "grad");
}

// The deflate level changes the bytes, never the pixels; level 1 gives up size for speed.
TEST(ImageDecode, PngLevelsKeepThePixels) {
  Image src(256, 256, {0, 0, 0, 0});
  for (int y = 64; y < 192; ++y)
    for (int x = 32; x < 224; ++x) src.Set(x, y, {uint8_t(40 + y / 4), 90, 200, 255});
  std::vector<uint8_t> fast, small, byDefault;
  ASSERT_TRUE(EncodePng(src, fast, nullptr, 1));
  ASSERT_TRUE(EncodePng(src, small, nullptr, 9));
  ASSERT_TRUE(EncodePng(src, byDefault));
  EXPECT_GT(fast.size(), small.size());
  EXPECT_NE(fast, byDefault);
  for (const auto* bytes : {&fast, &small, &byDefault}) {
    auto img = DecodeImage(*bytes);
    ASSERT_TRUE(img);
    EXPECT_EQ(CompareImages(*img, src, 0).differingPixels, 0);
  }
}

TEST(ImageDecode, JpegDecodesWithLossyTolerance) {
  Image src = Solid(16, 16, {200, 40, 40, 255});
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 16; ++x) src.Set(x, y, {40, 40, 200, 255});  // top half blue
  auto bytes = Jpeg(src);
  ASSERT_EQ(DetectImageKind(bytes.data(), bytes.size()), ImageFileKind::Jpeg);
  std::string error;
  auto img = DecodeImage(bytes, &error);
  ASSERT_TRUE(img) << error;
  ASSERT_EQ(img->width, 16);
  EXPECT_GT(img->At(4, 2).r, 150);   // bottom stays red
  EXPECT_GT(img->At(4, 13).b, 150);  // top stays blue
}

TEST(ImageDecode, CorruptBodiesFailWithAReason) {
  Image src = Gradient(6, 4);
  auto png = Png(src);
  auto jpg = Jpeg(Solid(16, 16, {10, 200, 10, 255}));
  std::vector<uint8_t> dxt(TextureDataSize(TextureFormat::DXT1, 8, 8), 0);
  auto dds = EncodeDds(TextureFormat::DXT1, 8, 8, dxt);

  auto cut = [](std::vector<uint8_t> v, size_t n) { v.resize(std::min(n, v.size())); return v; };
  auto garble = [](std::vector<uint8_t> v, size_t from) {
    for (size_t i = from; i < v.size(); ++i) v[i] = uint8_t(i * 37 + 11);
    return v;
  };
  auto ddsBadFourCC = dds;
  std::memcpy(&ddsBadFourCC[84], "ATI2", 4);
  auto ddsHuge = dds;
  ddsHuge[16] = 0xFF; ddsHuge[17] = 0xFF; ddsHuge[18] = 0xFF; ddsHuge[19] = 0x7F;
  auto ddsSized = [&](uint32_t width, uint32_t height) {
    auto v = dds;
    for (int i = 0; i < 4; ++i) v[12 + i] = uint8_t(height >> (8 * i)), v[16 + i] = uint8_t(width >> (8 * i));
    return v;
  };
  // A PNG whose header (with a valid CRC) declares 8000 x 8000 pixels: refused from the header.
  auto pngHuge = png;
  for (int i = 0; i < 4; ++i) pngHuge[16 + i] = pngHuge[20 + i] = uint8_t(8000u >> (8 * (3 - i)));
  uint32_t crc = PngCrc(&pngHuge[12], 17);
  for (int i = 0; i < 4; ++i) pngHuge[29 + i] = uint8_t(crc >> (8 * (3 - i)));

  struct Case {
    const char* what;
    std::vector<uint8_t> body;
  } cases[] = {
      {"empty", {}},
      {"garbage", garble(std::vector<uint8_t>(64), 0)},
      {"png header only", cut(png, 16)},
      {"png truncated", cut(png, png.size() / 2)},
      {"png body garbled", garble(png, 40)},
      {"jpeg truncated", cut(jpg, jpg.size() / 2)},
      {"jpeg garbled", garble(jpg, 4)},
      {"dds header truncated", cut(dds, 100)},
      {"dds body truncated", cut(dds, dds.size() - 1)},
      {"dds unsupported compression", ddsBadFourCC},
      {"dds absurd size", ddsHuge},
      {"dds height 65537 (low half 1)", ddsSized(8, 65537)},
      {"dds width 0", ddsSized(0, 8)},
      {"dds over the device maximum", ddsSized(32768, 4)},
      {"dds over the pixel maximum", ddsSized(8192, 8192)},
      {"dds header only", cut(dds, 128)},
      {"png declaring more pixels than the maximum", pngHuge},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(DecodeImage(c.body, &error));
    EXPECT_FALSE(error.empty());
    auto t = DecodeTexture("bad", c.body);
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.error.empty());
  }
  // The declared size is what refuses them (not a later decoding error).
  std::string error;
  EXPECT_FALSE(DecodeImage(pngHuge, &error));
  EXPECT_NE(error.find("unsupported size 8000x8000"), std::string::npos) << error;
  EXPECT_FALSE(DecodeImage(ddsSized(8, 65537), &error));
  EXPECT_NE(error.find("8x65537"), std::string::npos) << error;
}

TEST(ImageDecode, TheDeviceMaximumLimitsEveryKind) {
  auto png = Png(Gradient(64, 8));
  std::vector<uint8_t> dxt(TextureDataSize(TextureFormat::DXT5, 64, 8), 0);
  auto dds = EncodeDds(TextureFormat::DXT5, 64, 8, dxt);
  const int before = MaxTextureSide();
  SetMaxTextureSide(32);
  EXPECT_FALSE(DecodeTexture("png", png));
  EXPECT_FALSE(DecodeTexture("dds", dds));
  SetMaxTextureSide(64);
  EXPECT_TRUE(DecodeTexture("png", png));
  EXPECT_TRUE(DecodeTexture("dds", dds));
  SetMaxTextureSide(before);
}

TEST(S3tc, Dxt1BlockDecodesKnownColours) {
  const int idx[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, {3, 3, 3, 3}};
  // Four-colour mode (c0 > c1): index 2 = 2/3 c0 + 1/3 c1, 3 = 1/3 c0 + 2/3 c1.
  auto four = Dxt1Block(0xF800, 0x001F, idx);
  uint8_t px[64];
  DecodeDxt1Block(four.data(), px);
  auto at = [&](int i) { return Color32{px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]}; };
  EXPECT_EQ(at(0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(at(2), (Color32{170, 0, 85, 255}));
  EXPECT_EQ(at(3), (Color32{85, 0, 170, 255}));
  EXPECT_EQ(at(15), (Color32{85, 0, 170, 255}));
  // Three-colour mode (c0 <= c1): index 2 = midpoint, 3 = transparent black.
  auto three = Dxt1Block(0x001F, 0xF800, idx);
  DecodeDxt1Block(three.data(), px);
  EXPECT_EQ(at(2), (Color32{127, 0, 127, 255}));
  EXPECT_EQ(at(3), (Color32{0, 0, 0, 0}));
}

TEST(S3tc, Dxt5BlockDecodesAlphaRamp) {
  int alphaIdx[16] = {0, 1, 2, 7, 0, 0, 0, 0, 0, 0, 0, 0, 6, 7, 1, 1};
  auto eight = Dxt5Block(255, 0, alphaIdx, 0xFFFF, 0x0000, kAll0);
  uint8_t px[64];
  DecodeDxt5Block(eight.data(), px);
  EXPECT_EQ(px[0 * 4 + 3], 255);
  EXPECT_EQ(px[1 * 4 + 3], 0);
  EXPECT_EQ(px[2 * 4 + 3], 218);  // (6*255 + 0) / 7
  EXPECT_EQ(px[3 * 4 + 3], 36);   // (1*255 + 6*0) / 7
  EXPECT_EQ(px[0], 255);          // colour is white, always four-colour mode
  auto six = Dxt5Block(0, 255, alphaIdx, 0xFFFF, 0x0000, kAll0);
  DecodeDxt5Block(six.data(), px);
  EXPECT_EQ(px[12 * 4 + 3], 0);    // index 6 = 0 in six-alpha mode
  EXPECT_EQ(px[13 * 4 + 3], 255);  // index 7 = 255
  EXPECT_EQ(px[2 * 4 + 3], 51);    // (4*0 + 1*255) / 5
}

// A two-frame sheet, 8 wide and 16 tall: frame A (red) at the bottom, frame B (blue) on top,
// with a different first stored row in each DDS block so a missing in-block flip shows.
class SheetOrientation : public ::testing::TestWithParam<TextureFormat> {};

TEST_P(SheetOrientation, PngAndDdsSheetsSliceTheSameFrames) {
  TextureFormat format = GetParam();
  const uint16_t red = Rgb565(255, 0, 0), blue = Rgb565(0, 0, 255), white = Rgb565(255, 255, 255);
  int alphaIdx[16] = {0};
  auto block = [&](uint16_t c0, uint16_t c1, const int idx[4][4]) {
    return format == TextureFormat::DXT1 ? Dxt1Block(c0, c1, idx) : Dxt5Block(255, 255, alphaIdx, c0, c1, idx);
  };
  // DDS order: top block rows first. Rows 0-1 of blocks: frame B (blue), rows 2-3: frame A (red).
  std::vector<uint8_t> topDown;
  for (int by = 0; by < 4; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      auto b = by < 2 ? block(white, blue, kFirstRow0) : block(white, red, kFirstRow0);
      topDown.insert(topDown.end(), b.begin(), b.end());
    }
  }
  auto ddsBytes = EncodeDds(format, 8, 16, topDown);
  // The same picture as a PNG: decode the DDS blocks as stored (top row first) and encode that.
  S3tcFormat s3 = format == TextureFormat::DXT1 ? S3tcFormat::DXT1 : S3tcFormat::DXT5;
  Image topDownImage;
  topDownImage.width = 8;
  topDownImage.height = 16;
  topDownImage.rgba = DecompressS3tc(s3, 8, 16, topDown.data(), topDown.size());
  auto pngBytes = Png(topDownImage.FlippedRows());

  auto dds = DecodeTexture("sheet.dds", ddsBytes);
  auto png = DecodeTexture("sheet.png", pngBytes);
  ASSERT_TRUE(dds) << dds.error;
  ASSERT_TRUE(png) << png.error;
  EXPECT_EQ(dds.texture->Format(), format);  // height is a multiple of 4: kept compressed

  Sprite frameA(dds.texture, {0, 0, 8, 8}), frameB(dds.texture, {0, 8, 8, 8});
  Image ddsImage = dds.texture->ToImage(), pngImage = png.texture->ToImage();
  EXPECT_EQ(CompareImages(ddsImage, pngImage, 0).differingPixels, 0);
  for (const Sprite* s : {&frameA, &frameB}) {
    const RectF& r = s->Rect();
    auto a = ddsImage.Crop(int(r.x), int(r.y), int(r.width), int(r.height));
    auto b = pngImage.Crop(int(r.x), int(r.y), int(r.width), int(r.height));
    EXPECT_EQ(CompareImages(a, b, 0).differingPixels, 0);
  }
  // The rect with origin bottom-left at y = 0 is the bottom frame (red); the top row of each
  // 4-row block is the white one (the first row stored in the DDS file).
  EXPECT_EQ(ddsImage.At(1, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(ddsImage.At(1, 3), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(ddsImage.At(1, 12), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(ddsImage.At(1, 15), (Color32{255, 255, 255, 255}));
  EXPECT_FLOAT_EQ(frameB.UvRect().y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetOrientation, ::testing::Values(TextureFormat::DXT1, TextureFormat::DXT5));

TEST(Dds, HeightNotMultipleOfFourIsDecodedAndFlippedOnTheCpu) {
  // 4x6: two block rows; the file's top 4 rows red, the last 2 (of the second block) blue.
  auto top = Dxt1Block(Rgb565(255, 0, 0), 0, kAll0);
  auto bottom = Dxt1Block(Rgb565(0, 0, 255), 0, kAll0);
  std::vector<uint8_t> blocks = top;
  blocks.insert(blocks.end(), bottom.begin(), bottom.end());
  auto t = DecodeTexture("odd", EncodeDds(TextureFormat::DXT1, 4, 6, blocks));
  ASSERT_TRUE(t) << t.error;
  EXPECT_EQ(t.texture->Format(), TextureFormat::RGBA8);
  Image img = t.texture->ToImage();
  EXPECT_EQ(img.At(0, 0), (Color32{0, 0, 255, 255}));  // file row 5 -> texture row 0
  EXPECT_EQ(img.At(0, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(img.At(0, 2), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(img.At(0, 5), (Color32{255, 0, 0, 255}));
}

TEST(TextureRegistry, TracksLiveTexturesAndDestroyFreesData) {
  size_t before = TextureRegistry::LiveCount();
  auto a = Texture::FromImage("registry-a", Solid(4, 4, {1, 2, 3, 4}));
  {
    auto b = Texture::FromImage("registry-b", Solid(4, 4, {1, 2, 3, 4}));
    EXPECT_EQ(TextureRegistry::LiveCount(), before + 2);
    EXPECT_EQ(TextureRegistry::FindByName("registry-b"), b);
  }
  EXPECT_EQ(TextureRegistry::LiveCount(), before + 1);
  EXPECT_EQ(TextureRegistry::FindByName("registry-b"), nullptr);

  Sprite s(a, {1, 1, 2, 2});
  EXPECT_TRUE(s.CanDraw());
  a->Destroy();
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_FALSE(a->HasCpuData());
  EXPECT_FALSE(s.CanDraw());
  EXPECT_EQ(TextureRegistry::FindByName("registry-a"), nullptr);
}

TEST(Sprite, UvAndDefaultsFollowTheRect) {
  auto t = Texture::FromImage("uv", Solid(200, 100, {}));
  Sprite whole(t);
  EXPECT_FLOAT_EQ(whole.Rect().width, 200);
  Sprite part(t, {50, 25, 100, 50}, {0.5f, 0.5f}, 50);
  RectF uv = part.UvRect();
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
  EXPECT_FLOAT_EQ(uv.width, 0.5f);
  EXPECT_FLOAT_EQ(uv.height, 0.5f);
  EXPECT_FLOAT_EQ(part.SizeInUnits().x, 2.0f);
  EXPECT_FALSE(Texture::CreateRGBA8("bad", 2, 2, std::vector<uint8_t>(3)));
}

// Seeded mutations of a real DDS file (bytes flipped, header fields set to extremes, cuts):
// every outcome is a texture whose data matches its size, or a failure with a reason.
TEST(Dds, SeededMutationsNeverGiveAnInconsistentTexture) {
  std::vector<uint8_t> blocks(TextureDataSize(TextureFormat::DXT5, 16, 12));
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 29 + 3);
  const auto original = EncodeDds(TextureFormat::DXT5, 16, 12, blocks);
  uint64_t seed = 0x5eed;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(seed >> 33);
  };
  static const uint32_t kExtremes[] = {0, 1, 3, 4, 5, 0xFFFF, 0x10000, 0x10001, 16384, 16385, 0x7FFFFFFF, 0xFFFFFFFF};
  int accepted = 0;
  for (int round = 0; round < 100000; ++round) {
    auto body = original;
    int edits = 1 + int(next() % 4);
    for (int e = 0; e < edits; ++e) {
      switch (next() % 4) {
        case 0: body[next() % body.size()] ^= uint8_t(1u << (next() % 8)); break;
        case 1: {
          static const size_t kFields[] = {4, 12, 16, 20, 28, 76, 80, 84};
          size_t at = kFields[next() % 8];
          uint32_t v = kExtremes[next() % 12];
          for (int i = 0; i < 4; ++i) body[at + i] = uint8_t(v >> (8 * i));
          break;
        }
        case 2: body.resize(next() % (body.size() + 1)); break;
        default: body.push_back(uint8_t(next())); break;
      }
      if (body.size() < 4) break;
    }
    auto t = DecodeTexture("m", body);
    if (t) {
      ++accepted;
      ASSERT_TRUE(TextureSizeAllowed(t.texture->Width(), t.texture->Height()));
      ASSERT_EQ(t.texture->CpuData().size(), TextureDataSize(t.texture->Format(), t.texture->Width(), t.texture->Height()));
    } else {
      ASSERT_FALSE(t.error.empty());
    }
  }
  EXPECT_GT(accepted, 0);
}
