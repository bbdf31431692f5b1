#pragma once
// Slicing a downloaded sprite sheet into the sprites of its atlas frames, and the skin
// that files them under the themed slots of the screens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/media/atlas_data.h"
#include "engine/media/sprite.h"
#include "engine/ui/color.h"

// The themed slots, in this order; a frame's file name without its extension names one.
enum class SkinElementType {
  Background,
  Title_Background,
  Date_Background,
  Footer_Background,
  Header_Background,
  Gauge_Circle,
  Player_Circle,
  Button_Generic_01,
  Button_Generic_02,
  Button_Generic_03,
  Button_Filter_01_Idle,
  Button_Filter_01_Selected,
  Button_Filter_02_Idle,
  Button_Filter_02_Selected,
  Button_Swipe,
};
inline constexpr int kSkinElementTypeCount = 15;
const char* SkinElementTypeName(SkinElementType type);
// The slot a sprite name selects: its stem, compared case-sensitively.
std::optional<SkinElementType> SkinElementTypeFromName(const std::string& spriteName);

struct SkinElement {
  SkinElementType type = SkinElementType::Background;
  engine::media::Sprite sprite;
};

// The sprites of one theme. Elements keep the order in which they were added; the first
// element of a slot is the one used.
class Skin {
 public:
  // Files the sprite under the slot its name selects (the filter buttons of the first kind
  // get borders left 20, bottom 13, right 20, top 13); a name that selects none is logged
  // as the error "Can't find correspondence with a skin element !" and left out.
  // Borders wider than half the sprite are clamped to half of it.
  void AddElement(engine::media::Sprite sprite);
  // Files the sprite under Background after what is already there, so an atlas frame named
  // Background is found first.
  void AddBackground(engine::media::Sprite sprite);
  const std::vector<SkinElement>& Elements() const { return elements; }
  const engine::media::Sprite* Find(SkinElementType type) const;
  // The textures the elements draw from, each once.
  std::vector<std::shared_ptr<engine::media::Texture>> Textures() const;

  engine::ui::Color colorTint = engine::ui::Color::White();

 private:
  std::vector<SkinElement> elements;
};

class SkinCreator {
 public:
  // The frame's rectangle in the texture (origin bottom-left): x, H - y - h, w, h with H
  // the sheet's height; pivot from the frame unchanged; 200 pixels per unit, 1 pixel of
  // extrusion, tight mesh. Named with the frame's file name (extension kept).
  static engine::media::Sprite CreateSpriteFromFrame(const std::shared_ptr<engine::media::Texture>& _atlasTexture,
                                                     const AtlasFrame& _frame);
  // A new skin holding the sprites of every frame, in array order. A frame without a
  // rectangle, with a width or height of 0 or less, reaching outside the sheet or with a
  // pivot that is not a number is logged and left out; at most kMaxFrames frames are read.
  static constexpr size_t kMaxFrames = 256;
  static std::unique_ptr<Skin> CreateSkinFromAtlas(const std::shared_ptr<engine::media::Texture>& _atlasTexture,
                                                   const AtlasData& _atlasData);
};
