// Pictures, text and sprite sheets fetched from a loopback server through UrlToObject,
// and sheets sliced by SkinCreator.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "client/media/skin_creator.h"
#include "client/media/url_to_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/media/dds.h"
#include "engine/media/image_decode.h"
#include "engine/scene/scene_object.h"
#include "tests/client/media/media_test_support.h"

using engine::LogLevel;
using engine::media::Image;
using engine::media::Sprite;
using engine::media::Texture;
using engine::media::TextureFormat;

namespace {

// Each test starts UrlToObject's tasks on a Runner component and drives frames until the task has
// ended, so the callbacks have run by the time a helper returns. The files come from the media
// server, which also records the requests it received.
class UrlToObjectTest : public datatest::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    UseServer(media.Base());
    host = loop->CreateObject("Host");
    runner = host->AddComponent<Runner>();
  }

  // A component to start the tasks on, as a screen object would.
  class Runner : public engine::Component {
    ENGINE_COMPONENT(Runner)
  };

  // The call count tells a callback that ran once with no sprite from one that never ran; the
  // sprite alone would look the same in both cases.
  struct SpriteOutcome {
    int calls = 0;
    std::optional<Sprite> sprite;
  };
  // Starts GetSprite and runs frames until its task has ended; the outcome of its callback.
  SpriteOutcome Sprite_(const std::string& url) {
    // The callback shares ownership of the outcome, so it stays valid even if the wait below gives
    // up and this method returns while the task is still running.
    auto out = std::make_shared<SpriteOutcome>();
    auto task = runner->StartTask(UrlToObject::GetSprite(url, [out](std::optional<Sprite> s) {
      ++out->calls;
      out->sprite = std::move(s);
    }));
    // EXPECT rather than ASSERT, because a gtest ASSERT needs a function returning void and this
    // one returns the outcome.
    EXPECT_TRUE(RunUntil([&] { return !task.Running(); }));
    return *out;
  }
  struct TextureOutcome {
    int calls = 0;
    std::shared_ptr<Texture> texture;
  };
  // Works like Sprite_, but through GetTexture2D, where a null pointer stands for no texture.
  TextureOutcome Texture_(const std::string& url) {
    auto out = std::make_shared<TextureOutcome>();
    auto task = runner->StartTask(UrlToObject::GetTexture2D(url, [out](std::shared_ptr<Texture> t) {
      ++out->calls;
      out->texture = std::move(t);
    }));
    EXPECT_TRUE(RunUntil([&] { return !task.Running(); }));
    return *out;
  }
  const UrlData& Urls() { return *Handler().Url; }

  mediatest::MediaServer media;
  engine::SceneObject* host = nullptr;
  Runner* runner = nullptr;
};

// Takes the header from an encoded 4 x 4 picture with no data, then overwrites the code at byte
// 84, the height at 12 and the width at 16, both as four little-endian bytes. A width of 1024
// becomes 00 04 00 00. dataBytes is independent of the size, so a body can be made too short on
// purpose.
std::string DdsBody(const char* code, uint32_t width, uint32_t height, size_t dataBytes) {
  std::vector<uint8_t> body = engine::media::EncodeDds(TextureFormat::DXT5, 4, 4, {});
  std::memcpy(&body[84], code, 4);
  for (int i = 0; i < 4; ++i) body[12 + i] = uint8_t(height >> (8 * i)), body[16 + i] = uint8_t(width >> (8 * i));
  // The filler only has to be the right length, since the tests using it check size, format and
  // refusal but no pixels.
  for (size_t i = 0; i < dataBytes; ++i) body.push_back(uint8_t(i * 7));
  return mediatest::Str(body);
}

}  // namespace

TEST(UrlToObjectAddresses, RelativeAbsoluteAndTheMediaRewrite) {
  UrlData urls;
  urls.jsonUrl = "http://127.0.0.1:8000/";
  urls.mediaUrl = "http://127.0.0.1:8000/media/";
  struct Case {
    const char* url;
    bool absolute, relative;
    const char* rewritten;  // of the absolute form
  } cases[] = {
      {"http://127.0.0.1:8000/media/avatars/a.png", true, false, "http://127.0.0.1:8000/media/avatars/a.png"},
      {"http://127.0.0.1:8000/avatars/a.png", true, false, "http://127.0.0.1:8000/media/avatars/a.png"},
      {"http://127.0.0.1:8000/x/media/media/a.png", true, false, "http://127.0.0.1:8000/media/x/media/a.png"},
      {"http://127.0.0.1:8000/media/media/a.png", true, false, "http://127.0.0.1:8000/media/media/a.png"},
      {"https://cdn.example.org/a.png", true, false, "https://cdn.example.org/a.png"},
      {"file:///etc/passwd", true, false, "file:///etc/passwd"},
      {"/media/avatars/a.png", false, true, ""},
      {"avatars/a%20b.png", false, true, ""},
      {"avatars/a b.png", false, false, ""},
      {"avatars/a%2.png", false, false, ""},
      {"http://", false, false, ""},
      {"//host/a.png", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlToObject::IsWellFormedAbsolute(c.url), c.absolute);
    EXPECT_EQ(UrlToObject::IsWellFormedRelative(c.url), c.relative);
    // Relative and malformed rows have no rewritten form, so their last column is not compared.
    if (c.absolute) {
      EXPECT_EQ(UrlToObject::MediaRewrite(c.url, urls), c.rewritten);
    }
  }
  EXPECT_EQ(UrlToObject::FileName("a/b/c.png"), "c.png");
  EXPECT_EQ(UrlToObject::FileName("c.png"), "c.png");
  // A trailing slash leaves no name after it, which is the case GetSprite refuses with a warning
  // in AddressesThatGiveNothing.
  EXPECT_EQ(UrlToObject::FileName("avatars/"), "");
}

TEST_F(UrlToObjectTest, ARelativeAddressDownloadsUnderMediaWithoutSessionHeader) {
  Image top = mediatest::BlockSheet(8, 4);
  media.Put("/media/avatars/a.png", mediatest::PngOf(top));
  engine::LogCapture log;
  auto out = Sprite_("/media/avatars/a.png");
  ASSERT_EQ(out.calls, 1);
  ASSERT_TRUE(out.sprite);
  EXPECT_EQ(out.sprite->Name(), "a.png");
  EXPECT_EQ(out.sprite->GetTexture()->Name(), "a.png");
  // A single downloaded sprite gets 100 pixels per unit, while frames cut by CreateSkinFromAtlas
  // get 200, as checked further down.
  EXPECT_EQ(out.sprite->PixelsPerUnit(), 100.0f);
  EXPECT_EQ(out.sprite->Rect().width, 8);
  EXPECT_EQ(out.sprite->Rect().height, 4);
  EXPECT_EQ(out.sprite->Pivot().x, 0.5f);
  EXPECT_EQ(out.sprite->GetTexture()->Wrap(), engine::media::WrapMode::Clamp);
  auto seen = media.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/media/avatars/a.png");
  // The fixture runs with a session, yet a picture request must go out without its authorization
  // header.
  EXPECT_EQ(seen[0].authorization, "");
  // The path without "/media/" is moved under it.
  EXPECT_TRUE(Sprite_("avatars/a.png").sprite);
  // back() is the second request, whose target gained the /media/ prefix that the given address
  // lacked.
  EXPECT_EQ(media.Requests().back().target, "/media/avatars/a.png");
}

// Whatever the reason for failing, the callback must still run exactly once, with nothing in it,
// so a caller waiting for it is not left hanging. The same relative address that GetSprite accepts
// is refused by GetTexture2D, which takes absolute ones.
TEST_F(UrlToObjectTest, AddressesThatGiveNothing) {
  struct Case {
    const char* what;
    std::string url;
    const char* warning;  // exact line, or null for no message at all
    bool sprite;          // through GetSprite (else GetTexture2D)
  } cases[] = {
      {"empty", "", nullptr, true},
      {"empty texture address", "", nullptr, false},
      {"ends with a slash", "avatars/", "Unable to load this image. URL is null or empty : avatars/", true},
      {"not an address", "avatars/a b.png", "Bad image URL to load : avatars/a b.png", true},
      {"relative texture address", "avatars/a.png", "Bad image URL to load", false},
      {"missing file", media.Base() + "media/none.png", nullptr, true},
      {"local file", "file:///etc/passwd", nullptr, true},
      {"redirect to a local file", media.Base() + "redirect-to-file", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case keeps the warning of one row from satisfying or breaking the
    // check of the next.
    engine::LogCapture log;
    int calls = 0;
    bool got = false;
    if (c.sprite) {
      auto out = Sprite_(c.url);
      calls = out.calls;
      got = out.sprite.has_value();
    } else {
      auto out = Texture_(c.url);
      calls = out.calls;
      got = out.texture != nullptr;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    } else {
      EXPECT_EQ(log.CountContaining(LogLevel::Warning, ""), 0);
    }
  }
}

TEST_F(UrlToObjectTest, DdsBodiesAreKeptCompressedOrRefused) {
  // 1024 x 512 DXT5: bytes 12-13 = 00 02, 16-17 = 00 04.
  const size_t level = engine::media::TextureDataSize(TextureFormat::DXT5, 1024, 512);
  // The data sizes follow from the blocks: 8 x 8 is four blocks, so DXT1 needs 4 * 8 = 32 bytes
  // and DXT5 4 * 16 = 64, which makes 63 one byte short. Cutting at 100 bytes ends inside the
  // 128-byte header. The height 65537 is 0x10001, so a reader taking only the low two bytes would
  // see 1 and miss that it is too large.
  struct Case {
    const char* what;
    std::string body;
    bool texture;
    const char* warning;  // a fragment of the warning logged
  } cases[] = {
      {"DXT5 1024x512", DdsBody("DXT5", 1024, 512, level), true, nullptr},
      {"DXT1 8x8", DdsBody("DXT1", 8, 8, 32), true, nullptr},
      {"unknown code", DdsBody("ATI2", 8, 8, 64), false, "Wrong DDS Texture Format:ATI2"},
      {"code in lower case", DdsBody("dxt5", 8, 8, 64), false, "Wrong DDS Texture Format:dxt5"},
      {"DX10 header", DdsBody("DX10", 8, 8, 84), false, "Wrong DDS Texture Format:DX10"},
      {"header cut", DdsBody("DXT5", 8, 8, 0).substr(0, 100), false, "DDS"},
      {"level cut", DdsBody("DXT5", 8, 8, 63), false, "truncated"},
      {"height 65537", DdsBody("DXT5", 8, 65537, 64), false, "unsupported size"},
      {"size 0", DdsBody("DXT5", 0, 8, 64), false, "unsupported size"},
  };
  // Taken before the loop; each round drops its own texture when out goes out of scope, so the
  // final count must come back to this value.
  const size_t before = engine::media::TextureRegistry::LiveCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The distance from the start of the array numbers the files, so the first row is served as
    // case0.dds and can be fetched again after the loop. Inserting a row before it would break
    // that later check.
    const std::string file = "case" + std::to_string(&c - cases) + ".dds";
    media.Put("/media/" + file, c.body, "image/vnd-ms.dds");
    engine::LogCapture log;
    auto out = Texture_(media.Base() + "media/" + file);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.texture != nullptr, c.texture);
    if (c.warning) {
      EXPECT_TRUE(log.AnyContaining(c.warning));
    }
  }
  auto big = Texture_(media.Base() + "media/case0.dds").texture;
  ASSERT_TRUE(big);
  EXPECT_EQ(big->Width(), 1024);
  EXPECT_EQ(big->Height(), 512);
  EXPECT_EQ(big->Format(), TextureFormat::DXT5);
  EXPECT_EQ(big->MemoryBytes(), level);  // the blocks only: no decoded copy
  EXPECT_EQ(big->Name(), "case0.dds");
  // The last handle has to go before the count is compared, or this accepted texture would look
  // like a leak.
  big.reset();
  // Nothing refused is left alive.
  EXPECT_EQ(engine::media::TextureRegistry::LiveCount(), before);
}

TEST_F(UrlToObjectTest, TextComesOnceEmptyOnFailure) {
  media.Put("/atlas.json", R"({"frames":[]})", "application/json");
  std::vector<std::string> texts;
  // The callback may capture texts by reference because run does not normally return before the
  // task has ended.
  auto run = [&](const std::string& url) {
    auto task = runner->StartTask(UrlToObject::ConvertJsonToText(url, [&](const std::string& t) { texts.push_back(t); }));
    ASSERT_TRUE(RunUntil([&] { return !task.Running(); }));
  };
  run(media.Base() + "atlas.json");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], R"({"frames":[]})");
  engine::LogCapture log;
  run(media.Base() + "missing.json");
  // The message joins the status and the response body; "not here" is what the test server sends
  // with its 404.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error on request : 404:not here"));
  // Nothing listens on this port, so the request fails without any HTTP status and the log gives a
  // reason in brackets instead of a code.
  run("http://127.0.0.1:" + std::to_string(datatest::ClosedPort()) + "/atlas.json");
  EXPECT_TRUE(log.AnyContaining("Error on request : no answer ("));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], "");
}

// One row order for both kinds: a frame sliced from the PNG sheet and from the DDS sheet of
// the same picture shows the same pixels.
TEST_F(UrlToObjectTest, PngAndDdsSheetsSliceTheSameFrames) {
  // 64 x 32 pixels make 16 x 8 blocks of one colour each, so DXT compression loses nothing and the
  // two sheets can be compared closely.
  Image top = mediatest::BlockSheet(64, 32);
  media.Put("/media/themes/sheet.png", mediatest::PngOf(top));
  media.Put("/media/themes/sheet.dds",
            mediatest::Str(engine::media::EncodeDds(TextureFormat::DXT5, 64, 32, mediatest::Dxt5TopDown(top))));
  // The first two frames name skin elements and the third does not; it is there to be left out.
  media.Put("/themes/atlas.json",
            R"({"frames":[{"filename":"Button_Filter_01_Idle.png","frame":{"x":8,"y":4,"w":24,"h":12},)"
            R"("pivot":{"x":0.25,"y":0.75}},{"filename":"Gauge_Circle.png","frame":{"x":40,"y":16,"w":16,"h":16}},)"
            R"({"filename":"Unknown.png","frame":{"x":0,"y":0,"w":4,"h":4}}],"meta":{"app":"tools","version":1.0,)"
            R"("size":{"w":64,"h":32},"scale":1.0}})",
            "application/json");
  std::string json;
  auto text = runner->StartTask(
      UrlToObject::ConvertJsonToText(media.Base() + "themes/atlas.json", [&](const std::string& t) { json = t; }));
  ASSERT_TRUE(RunUntil([&] { return !text.Running(); }));
  auto atlas = engine::json::Read<AtlasData>(json);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->Frames.size(), 3u);
  EXPECT_EQ(atlas->Meta.Size.W, 64);

  auto png = Texture_(media.Base() + "media/themes/sheet.png").texture;
  auto dds = Texture_(media.Base() + "media/themes/sheet.dds").texture;
  ASSERT_TRUE(png);
  ASSERT_TRUE(dds);
  EXPECT_EQ(dds->Format(), TextureFormat::DXT5);
  png->SetKeepCpuData(true);
  engine::LogCapture log;
  auto pngSkin = SkinCreator::CreateSkinFromAtlas(png, *atlas);
  auto ddsSkin = SkinCreator::CreateSkinFromAtlas(dds, *atlas);
  // One error for Unknown.png from each of the two skins built above.
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "Can't find correspondence with a skin element !"), 2);
  ASSERT_EQ(pngSkin->Elements().size(), 2u);
  const Sprite* button = pngSkin->Find(SkinElementType::Button_Filter_01_Idle);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Rect().x, 8);
  // The atlas counts y from the top of the sheet and the sprite from the bottom: 32 - 4 - 12 = 16.
  EXPECT_EQ(button->Rect().y, 32 - 4 - 12);
  EXPECT_EQ(button->Rect().width, 24);
  EXPECT_EQ(button->PixelsPerUnit(), 200.0f);
  EXPECT_EQ(button->Extrude(), 1);
  EXPECT_EQ(button->MeshKind(), engine::media::SpriteMeshKind::Tight);
  // The pivot is taken over as written in the atlas; unlike the rectangle, its y is not turned
  // round.
  EXPECT_EQ(button->Pivot().y, 0.75f);
  // Borders 20 / 13, clamped to half of this 24 x 12 frame.
  EXPECT_EQ(button->Border().left, 12);
  EXPECT_EQ(button->Border().top, 6);
  EXPECT_EQ(button->Name(), "Button_Filter_01_Idle.png");

  Image pngPixels = png->ToImage(), ddsPixels = dds->ToImage();
  for (const auto& element : pngSkin->Elements()) {
    SCOPED_TRACE(SkinElementTypeName(element.type));
    const Sprite* other = ddsSkin->Find(element.type);
    ASSERT_TRUE(other);
    auto r = element.sprite.Rect();
    Image a = pngPixels.Crop(int(r.x), int(r.y), int(r.width), int(r.height));
    // The width and height come from the PNG frame, while the position is the DDS frame's own, so
    // a sprite cut from the wrong place shows up as differing pixels.
    Image b = ddsPixels.Crop(int(other->Rect().x), int(other->Rect().y), int(r.width), int(r.height));
    // The sheet's own top-left block of the frame, read from the file's picture.
    auto expected = top.At(int(r.x), 32 - int(r.y) - int(r.height));
    // The images have their bottom row first, so the frame's top row is the last one. Green
    // depends only on the block row, which exposes a flipped sheet: the button's top-left pixel is
    // in block row 1, with green 7 * 255 / 63 = 28, where an upside-down sheet would show row 6
    // with 170.
    EXPECT_NEAR(a.At(0, int(r.height) - 1).g, expected.g, 2);
    EXPECT_TRUE(engine::media::CompareImages(a, b, 2).Within(0.0));
  }
}

// X and Y stay at their defaults, so the frame sits at the top-left of the sheet and its y becomes
// 1024 - 0 - 32 = 992.
TEST(SkinCreatorFrames, TheRectangleCountsFromTheBottom) {
  auto sheet = Texture::CreateRGBA8("sheet", 64, 1024, std::vector<uint8_t>(64 * 1024 * 4, 0));
  AtlasFrame frame;
  frame.FrameValues.W = 64;
  frame.FrameValues.H = 32;
  Sprite s = SkinCreator::CreateSpriteFromFrame(sheet, frame);
  EXPECT_EQ(s.Rect().x, 0);
  EXPECT_EQ(s.Rect().y, 992);
  EXPECT_EQ(s.Rect().width, 64);
  EXPECT_EQ(s.Rect().height, 32);
}

// Seeded mutations of an atlas file: the reader gives a record or none, never more frames
// than the text holds, and slicing what it gives never fails.
TEST(AtlasReader, SeededMutationsAreReadOrRefused) {
  const std::string original =
      R"({"frames":[{"filename":"Button_Swipe.png","frame":{"x":4,"y":8,"w":16,"h":12},"rotated":false,)"
      R"("trimmed":false,"spriteSourceSize":{"x":0,"y":0,"w":16,"h":12},"sourceSize":{"w":16,"h":12},)"
      R"("pivot":{"x":0.5,"y":0.5}},{"filename":"Gauge_Circle.png","frame":{"x":0,"y":0,"w":8,"h":8}}],)"
      R"("meta":{"app":"tools","version":1.0,"size":{"w":32,"h":32},"scale":1.0,"smartupdate":""}})";
  auto sheet = Texture::CreateRGBA8("sheet", 32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
  // Mostly characters that mean something in JSON, so that many edits change the structure or a
  // number and not just the inside of a string. Uses below take sizeof minus one to leave out the
  // terminating null.
  const char kBytes[] = "{}[]\",:0123456789-.eE truefalsenull\\x";
  // A fixed seed gives the same texts on every run, so a failing round can be reproduced.
  uint64_t seed = 0xa71a5;
  auto next = [&seed] {
    // The unsigned arithmetic wraps modulo 2^64, which is well defined. The upper 31 bits are
    // returned because the low bits of such a generator repeat after short periods.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(seed >> 33);
  };
  int read = 0;
  for (int round = 0; round < 100000; ++round) {
    std::string text = original;
    // Makes one to three edits. It stops once the text is empty, since the position is taken
    // modulo its size and would otherwise divide by zero.
    for (int e = 1 + int(next() % 3); e > 0 && !text.empty(); --e) {
      size_t at = next() % text.size();
      switch (next() % 3) {
        case 0: text[at] = kBytes[next() % (sizeof kBytes - 1)]; break;
        // Removes one to eight characters; erase stops at the end of the text, so a position near
        // the end is fine.
        case 1: text.erase(at, 1 + next() % 8); break;
        default: text.insert(at, 1, kBytes[next() % (sizeof kBytes - 1)]); break;
      }
    }
    auto atlas = engine::json::Read<AtlasData>(text);
    // Refusing a damaged text is a valid result; only the ones read go on to slicing.
    if (!atlas) continue;
    ++read;
    // The original holds two frames, so the bound leaves room for one more.
    ASSERT_LE(atlas->Frames.size(), 3u);
    // An edited number can place a frame outside the 32 x 32 sheet, for example y 8 turned into
    // 88, and slicing must still return. A damaged filename matches no element, so the skin may
    // have fewer elements than the atlas has frames.
    auto skin = SkinCreator::CreateSkinFromAtlas(sheet, *atlas);
    ASSERT_LE(skin->Elements().size(), atlas->Frames.size());
  }
  // Without this the test would also pass if the reader refused every text.
  EXPECT_GT(read, 0);
}

#ifdef PALMARES_DEMO_MEDIA_DIR
// Each demo theme's PNG and DDS sheets slice into the same fifteen frames (within what DXT5
// compression changes), so a DDS theme shows like its PNG twin; its backgrounds agree too.
TEST(DemoTheme, PngAndDdsSheetsShowTheSameFrames) {
  int jpegs = 0;
  for (const char* folder : {"demo", "forest", "sun", "amethyst"}) {
    SCOPED_TRACE(folder);
    const std::string dir = std::string(PALMARES_DEMO_MEDIA_DIR) + "/themes/" + folder + "/";
    std::vector<uint8_t> png, dds, json;
    ASSERT_TRUE(engine::media::ReadFileBytes(dir + "sheet.png", png));
    ASSERT_TRUE(engine::media::ReadFileBytes(dir + "sheet.dds", dds));
    ASSERT_TRUE(engine::media::ReadFileBytes(dir + "atlas.json", json));
    // The file bytes go straight to the decoder, so this test needs no server, session or frames.
    auto pngTexture = UrlToObject::DecodeTexture("sheet.png", mediatest::Str(png));
    auto ddsTexture = UrlToObject::DecodeTexture("sheet.dds", mediatest::Str(dds));
    ASSERT_TRUE(pngTexture);
    ASSERT_TRUE(ddsTexture);
    EXPECT_EQ(ddsTexture->Format(), TextureFormat::DXT5);
    EXPECT_EQ(ddsTexture->Width(), 2048);
    EXPECT_EQ(ddsTexture->Height(), 2048);
    EXPECT_EQ(pngTexture->Width(), 2048);
    auto atlas = engine::json::Read<AtlasData>(mediatest::Str(json));
    ASSERT_TRUE(atlas);
    auto pngSkin = SkinCreator::CreateSkinFromAtlas(pngTexture, *atlas);
    auto ddsSkin = SkinCreator::CreateSkinFromAtlas(ddsTexture, *atlas);
    // Checked before the loop because the loop dereferences Find's result for each element type.
    ASSERT_EQ(pngSkin->Elements().size(), size_t(kSkinElementTypeCount));
    Image a = pngTexture->ToImage(), b = ddsTexture->ToImage();
    for (int i = 0; i < kSkinElementTypeCount; ++i) {
      SCOPED_TRACE(SkinElementTypeName(SkinElementType(i)));
      auto r = pngSkin->Find(SkinElementType(i))->Rect();
      // Equal positions allow one rectangle to crop both pictures below.
      ASSERT_EQ(r.y, ddsSkin->Find(SkinElementType(i))->Rect().y);
      Image fa = a.Crop(int(r.x), int(r.y), int(r.width), int(r.height));
      Image fb = b.Crop(int(r.x), int(r.y), int(r.width), int(r.height));
      // These sheets hold real artwork, which DXT5 changes, so the limits are looser than for the
      // block-uniform sheet sliced above.
      EXPECT_TRUE(engine::media::CompareImages(fa, fb, 24).Within(0.02));
    }
    ASSERT_TRUE(engine::media::ReadFileBytes(dir + "background.png", png));
    ASSERT_TRUE(engine::media::ReadFileBytes(dir + "background.dds", dds));
    auto pngBackground = UrlToObject::DecodeTexture("background.png", mediatest::Str(png));
    auto ddsBackground = UrlToObject::DecodeTexture("background.dds", mediatest::Str(dds));
    ASSERT_TRUE(pngBackground);
    ASSERT_TRUE(ddsBackground);
    // Backgrounds are expected in DXT1, which takes 8 bytes a block, half of what the DXT5 sheets
    // need.
    EXPECT_EQ(ddsBackground->Format(), TextureFormat::DXT1);
    EXPECT_EQ(ddsBackground->Width(), 1080);
    EXPECT_EQ(ddsBackground->Height(), 1920);
    EXPECT_TRUE(engine::media::CompareImages(pngBackground->ToImage(), ddsBackground->ToImage(), 24).Within(0.02));
    // The JPEG one, where a theme has it (at least one does), reads the same way up.
    if (!engine::media::ReadFileBytes(dir + "background.jpg", png)) continue;
    // Reached only by themes with a JPEG, as the others have already moved on; a check meant for
    // every theme belongs above that point.
    ++jpegs;
    // The buffer named png holds the JPEG's bytes by now. The PNG background was decoded before it
    // was reused, so the comparison below still has both pictures.
    auto jpegBackground = UrlToObject::DecodeTexture("background.jpg", mediatest::Str(png));
    ASSERT_TRUE(jpegBackground);
    EXPECT_TRUE(engine::media::CompareImages(pngBackground->ToImage(), jpegBackground->ToImage(), 12).Within(0.02));
  }
  // Guards against the JPEG comparison being skipped for all four themes without anyone noticing.
  EXPECT_GE(jpegs, 1);
}
#endif
