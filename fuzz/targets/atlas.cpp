// The atlas data reader and the sprites made from it over a small sheet: frames outside
// the sheet, of no size, or with pivots that are not numbers are left out, never drawn
// from memory outside the texture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/media/atlas_data.h"
#include "client/media/skin_creator.h"
#include "engine/json/json.h"
#include "fuzz/fuzz_target.h"

PALMARES_FUZZ_TARGET(atlas) {
  std::string why;
  auto atlas = engine::json::Read<AtlasData>(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!atlas) return 0;
  static const auto sheet =
      engine::media::Texture::CreateRGBA8("sheet", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 0x80));
  auto skin = SkinCreator::CreateSkinFromAtlas(sheet, *atlas);
  return 0;
}
