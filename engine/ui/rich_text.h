#pragma once
// Rich-text tags of the UI's labels, parsed into styled runs for the renderer's
// text layout (render/text_layout.h).
//
// Tags (names case-insensitive; values bare or in double quotes):
//   <size=N> </size>         size in canvas units ("N%": relative to the current size)
//   <b> </b>                 bold
//   <color=#RRGGBB> </color> any form color.h parses, names included
//   <font="Name"> </font>    a registered font name; a bare name runs to the '>' (blanks
//                            included: <font=dorvane_semi_bold SDF>)
//   <sprite=N ...>           sprite N of the label's sprite asset; also <sprite name="x">,
//                            <sprite="Asset" index=N> / name="x" for another asset;
//                            attribute color=#... tints it (default white). The sprite is
//                            the current size tall. Unknown sprites are dropped.
//   <br>                     line break
//   <i> </i> <u> </u>        accepted, no effect
//   <noparse> </noparse>     what lies between is plain text, tags included (no nesting:
//                            the first "</noparse>" ends it; none: to the end)
// A closing tag ends the innermost open tag of its kind; unmatched closing tags are
// ignored; a '<' that does not start a known, well-formed tag is plain text. With
// richText off the whole string is plain text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/ui/color.h"

namespace engine::ui {

// A named list of sprites for <sprite> tags. Register it to make it findable by name.
struct SpriteAsset {
  std::string name;
  std::vector<media::Sprite> sprites;

  const media::Sprite* At(int index) const;
  const media::Sprite* Find(std::string_view spriteName) const;
  // Stored in engine::Resources under its name.
  static void Register(std::shared_ptr<SpriteAsset> asset);
  static std::shared_ptr<SpriteAsset> Get(const std::string& name);
};

struct RichTextStyle {
  std::string font = "Regular";
  float size = 36;
  bool bold = false;
  Color color = Color::Black();
};

struct RichText {
  std::vector<render::TextRun> runs;
  std::string plainText;  // the text without tags; a sprite counts as U+FFFC
};

RichText ParseRichText(std::string_view text, const RichTextStyle& base, const SpriteAsset* sprites = nullptr,
                       bool richText = true);

// Text that a rich-text label shows exactly as written, whatever tags it holds: someone else's
// words (a nickname, a team name) put inside a label that has tags of its own. Text without
// '<' comes back unchanged.
std::string EscapeRichText(std::string_view text);

}  // namespace engine::ui
