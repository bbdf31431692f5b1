#pragma once
// The avatar screen's tabs (one AvatarTypeParameters each, in tab order) as configured in
// assets/config/avatar.json, their colour lists taken from assets/config/avatar_palette.json,
// the palette the demo pictures and the reference server's seed are made from, so the colours
// offered are those the server hands out and stores.
//
// Rules:
// - A tab names its colour list by the palette's kind ("skin", "eyes", "hair", "mouth");
//   an empty or unknown kind gives no colours (the colour panel is hidden on that tab).
// - maleColors serve gender 0, femaleColors every other gender.
// - A file that cannot be read leaves what it would have filled empty, with a warning.
#include <filesystem>
#include <string>
#include <vector>

#include "client/data/avatar.h"

struct AvatarTypeParameters {
  CustomizationType type = CustomizationType::Cloth;
  bool isMixed = false;  // one catalogue for both genders: asked for without gender
  std::vector<AvatarColor> femaleColors;
  std::vector<AvatarColor> maleColors;
  std::string icon;   // address of the tab's picture (server-relative, like an element's icon)
  std::string label;  // term key of the tab's caption

  const std::vector<AvatarColor>& ColorsFor(int gender) const { return gender == 0 ? maleColors : femaleColors; }
};

// The palette: each kind's colour texts for gender 0 (male) and 1 (female).
struct AvatarPalette {
  struct Kind {
    std::vector<std::string> male, female;
    template <class V> void Visit(V& v) {
      v("male", "male", male);
      v("female", "female", female);
    }
  };
  Kind skin, eyes, hair, mouth;
  template <class V> void Visit(V& v) {
    v("skin", "skin", skin);
    v("eyes", "eyes", eyes);
    v("hair", "hair", hair);
    v("mouth", "mouth", mouth);
  }
  // The kind of that name; null for another name.
  const Kind* Find(const std::string& name) const;
};

struct AvatarScreenConfig {
  std::vector<AvatarTypeParameters> tabs;  // orederdTypesParameters
  int firstTab = 0;                        // index of the tab selected first
};

AvatarPalette ReadAvatarPalette(const std::filesystem::path& file);
// Reads the tabs of `file` with the colours of `palette`.
AvatarScreenConfig ReadAvatarScreenConfig(const std::filesystem::path& file, const AvatarPalette& palette);
// The same from text (tests).
AvatarScreenConfig ParseAvatarScreenConfig(const std::string& text, const AvatarPalette& palette);
// assets/config/avatar.json and assets/config/avatar_palette.json.
AvatarScreenConfig LoadAvatarScreenConfig();
