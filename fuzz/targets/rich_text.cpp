// The rich-text tag parser (<b>, <color=...>, <size=...>, <sprite=...>) over any text.
#include <memory>
#include <string_view>

#include "engine/media/sprite.h"
#include "engine/ui/rich_text.h"
#include "fuzz/fuzz_target.h"

PALMARES_FUZZ_TARGET(rich_text) {
  // Built on the first input and only read afterwards, so no input affects the next.
  static const auto sprites = [] {
    auto asset = std::make_shared<engine::ui::SpriteAsset>();
    asset->name = "icons";
    asset->sprites.resize(2);
    asset->sprites[0].SetName("coin");
    asset->sprites[1].SetName("token");
    return asset;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same text is parsed with the sprite asset and then with none, so sprite tags are tried
  // both ways.
  engine::ui::RichTextStyle base;
  (void)engine::ui::ParseRichText(text, base, sprites.get(), true);
  (void)engine::ui::ParseRichText(text, base, nullptr, true);
  return 0;
}
