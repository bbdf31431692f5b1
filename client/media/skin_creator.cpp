/*
 * Turns an atlas sheet and its frame list into a Skin. CreateSkinFromAtlas checks each frame
 * against the sheet, CreateSpriteFromFrame cuts it out, and Skin::AddElement files the sprite
 * under the slot its file name selects. A frame that fails the check or names no slot costs only
 * itself, so a skin can come out partly filled or empty, and Find returns null for a slot without
 * a sprite.
 */
#include "client/media/skin_creator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace {
// Indexed by the value of SkinElementType, so the order must match the enum. An entry left out
// would be a null pointer, which the name comparison below must not meet.
constexpr const char* kSkinElementNames[kSkinElementTypeCount] = {
    "Background",         "Title_Background",      "Date_Background",       "Footer_Background",
    "Header_Background",  "Gauge_Circle",          "Player_Circle",         "Button_Generic_01",
    "Button_Generic_02",  "Button_Generic_03",     "Button_Filter_01_Idle", "Button_Filter_01_Selected",
    "Button_Filter_02_Idle", "Button_Filter_02_Selected", "Button_Swipe",
};
}  // namespace

const char* SkinElementTypeName(SkinElementType type) {
  int i = static_cast<int>(type);
  return i >= 0 && i < kSkinElementTypeCount ? kSkinElementNames[i] : "";
}

std::optional<SkinElementType> SkinElementTypeFromName(const std::string& spriteName) {
  // Cuts at the last dot only: "Button_Swipe.png" becomes "Button_Swipe", while
  // "Button_Swipe.v2.png" keeps ".v2" and matches nothing. A name without a dot stays whole.
  std::string stem = spriteName.substr(0, spriteName.rfind('.'));
  for (int i = 0; i < kSkinElementTypeCount; ++i)
    if (stem == kSkinElementNames[i]) return static_cast<SkinElementType>(i);
  return std::nullopt;
}

void Skin::AddElement(engine::media::Sprite sprite) {
  auto type = SkinElementTypeFromName(sprite.Name());
  if (!type) {
    engine::Log::Error("Can't find correspondence with a skin element !");
    return;
  }
  if (*type == SkinElementType::Button_Filter_01_Idle || *type == SkinElementType::Button_Filter_01_Selected) {
    const float halfW = sprite.Rect().width / 2, halfH = sprite.Rect().height / 2;
    // Opposite borders may not add up to more than the sprite: one 30 wide and 40 tall gets 15,
    // 13, 15, 13.
    sprite.SetBorder({std::min(20.0f, halfW), std::min(13.0f, halfH), std::min(20.0f, halfW), std::min(13.0f, halfH)});
  }
  elements.push_back({*type, std::move(sprite)});
}

void Skin::AddBackground(engine::media::Sprite sprite) {
  elements.push_back({SkinElementType::Background, std::move(sprite)});
}

std::vector<std::shared_ptr<engine::media::Texture>> Skin::Textures() const {
  std::vector<std::shared_ptr<engine::media::Texture>> out;
  for (const auto& e : elements)
    if (e.sprite.GetTexture() && std::find(out.begin(), out.end(), e.sprite.GetTexture()) == out.end())
      out.push_back(e.sprite.GetTexture());
  return out;
}

// The pointer leads into the element vector, so adding another sprite may invalidate it.
const engine::media::Sprite* Skin::Find(SkinElementType type) const {
  for (const auto& e : elements)
    if (e.type == type) return &e.sprite;
  return nullptr;
}

engine::media::Sprite SkinCreator::CreateSpriteFromFrame(const std::shared_ptr<engine::media::Texture>& _atlasTexture,
                                                         const AtlasFrame& _frame) {
  const FrameValues& f = _frame.FrameValues;
  const float sheetHeight = _atlasTexture ? float(_atlasTexture->Height()) : 0.0f;
  // The atlas measures y downward from the top, the texture upward from the bottom: on a sheet
  // 1024 tall, a frame at Y 100 with H 50 starts at 1024 - 100 - 50 = 874.
  engine::media::RectF rect{float(f.X), sheetHeight - float(f.Y) - float(f.H), float(f.W), float(f.H)};
  engine::media::Sprite sprite(_atlasTexture, rect, {_frame.Pivot.X, _frame.Pivot.Y}, 200.0f, {}, _frame.Filename);
  sprite.SetExtrude(1);
  sprite.SetMeshKind(engine::media::SpriteMeshKind::Tight);
  return sprite;
}

std::unique_ptr<Skin> SkinCreator::CreateSkinFromAtlas(const std::shared_ptr<engine::media::Texture>& _atlasTexture,
                                                       const AtlasData& _atlasData) {
  auto skin = std::make_unique<Skin>();
  // Without a texture the sheet is 0 by 0, so no frame passes the check and the skin stays empty.
  const int sheetW = _atlasTexture ? _atlasTexture->Width() : 0, sheetH = _atlasTexture ? _atlasTexture->Height() : 0;
  size_t read = 0;
  for (const auto& frame : _atlasData.Frames) {
    // Left-out frames count too; the 257th ends the loop.
    if (read++ == kMaxFrames) {
      engine::Log::Warning("Atlas: frames past the first " + std::to_string(kMaxFrames) + " left out");
      break;
    }
    const FrameValues& f = frame.FrameValues;
    // Summed in 64 bits, as X + W near the int32 limit would overflow.
    const bool inside = f.W > 0 && f.H > 0 && f.X >= 0 && f.Y >= 0 && int64_t(f.X) + f.W <= sheetW &&
                        int64_t(f.Y) + f.H <= sheetH;
    if (!inside || std::isnan(frame.Pivot.X) || std::isnan(frame.Pivot.Y)) {
      engine::Log::Warning("Atlas: frame " + frame.Filename + " left out (no rectangle inside the sheet, or no pivot)");
      continue;
    }
    skin->AddElement(CreateSpriteFromFrame(_atlasTexture, frame));
  }
  return skin;
}
