#include "client/media/skin_creator.h"

#include "engine/core/log.h"

namespace {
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
  if (*type == SkinElementType::Button_Filter_01_Idle || *type == SkinElementType::Button_Filter_01_Selected)
    sprite.SetBorder({20, 13, 20, 13});
  elements.push_back({*type, std::move(sprite)});
}

const engine::media::Sprite* Skin::Find(SkinElementType type) const {
  for (const auto& e : elements)
    if (e.type == type) return &e.sprite;
  return nullptr;
}

engine::media::Sprite SkinCreator::CreateSpriteFromFrame(const std::shared_ptr<engine::media::Texture>& _atlasTexture,
                                                         const AtlasFrame& _frame) {
  const FrameValues& f = _frame.FrameValues;
  const float sheetHeight = _atlasTexture ? float(_atlasTexture->Height()) : 0.0f;
  engine::media::RectF rect{float(f.X), sheetHeight - float(f.Y) - float(f.H), float(f.W), float(f.H)};
  engine::media::Sprite sprite(_atlasTexture, rect, {_frame.Pivot.X, _frame.Pivot.Y}, 200.0f, {}, _frame.Filename);
  sprite.SetExtrude(1);
  sprite.SetMeshKind(engine::media::SpriteMeshKind::Tight);
  return sprite;
}

std::unique_ptr<Skin> SkinCreator::CreateSkinFromAtlas(const std::shared_ptr<engine::media::Texture>& _atlasTexture,
                                                       const AtlasData& _atlasData) {
  auto skin = std::make_unique<Skin>();
  for (const auto& frame : _atlasData.Frames) skin->AddElement(CreateSpriteFromFrame(_atlasTexture, frame));
  return skin;
}
