#pragma once
// The app's look: a calm palette, type sizes on the 1080 x 1920 reference canvas, and
// the sprites every screen is drawn with, made in code (rounded panels are nine-slice).
#include "engine/media/sprite.h"
#include "engine/ui/color.h"

namespace scene {

using engine::ui::Color;

struct Palette {
  static constexpr Color Background = Color::FromBytes(0xF3, 0xF5, 0xF9);
  static constexpr Color Surface = Color::FromBytes(0xFF, 0xFF, 0xFF);
  static constexpr Color Primary = Color::FromBytes(0x1F, 0x4E, 0x79);
  static constexpr Color PrimaryDark = Color::FromBytes(0x16, 0x3A, 0x5C);
  static constexpr Color Accent = Color::FromBytes(0x26, 0xA6, 0x9A);
  static constexpr Color AccentSoft = Color::FromBytes(0xDD, 0xF2, 0xEF);
  static constexpr Color Text = Color::FromBytes(0x1E, 0x2A, 0x38);
  static constexpr Color TextMuted = Color::FromBytes(0x6B, 0x7A, 0x8F);
  static constexpr Color TextOnPrimary = Color::FromBytes(0xFF, 0xFF, 0xFF);
  static constexpr Color InputFill = Color::FromBytes(0xEE, 0xF1, 0xF6);
  static constexpr Color Divider = Color::FromBytes(0xE1, 0xE6, 0xEE);
  static constexpr Color Danger = Color::FromBytes(0xD6, 0x45, 0x45);
  static constexpr Color Scrim = Color(0.06f, 0.10f, 0.16f, 0.55f);
  static constexpr Color TokenRed = Color::FromBytes(0xE0, 0x4F, 0x4F);
  static constexpr Color TokenPurple = Color::FromBytes(0x8E, 0x5C, 0xD9);
  static constexpr Color TokenGold = Color::FromBytes(0xF2, 0xB1, 0x34);
  static constexpr Color SwitchOff = Color::FromBytes(0xC9, 0xD1, 0xDC);
};

struct TypeSize {
  static constexpr float Display = 104;
  static constexpr float Title = 60;
  static constexpr float Heading = 48;
  static constexpr float Body = 42;
  static constexpr float Label = 36;
  static constexpr float Small = 30;
};

struct SceneSprites {
  engine::media::Sprite panel;  // rounded rectangle, 32 px corners, nine-slice
  engine::media::Sprite pill;   // fully rounded ends, nine-slice
  engine::media::Sprite disc;
  engine::media::Sprite softDisc;  // a disc in Palette::AccentSoft: where a picture goes, before and without one
  engine::media::Sprite arc;    // three quarters of a ring (the spinner)
  engine::media::Sprite gear;
  engine::media::Sprite token;  // a disc with an inner ring (token chips)
  // White pictograms of the main window's pages, in page order: a wheel (games), a house
  // (home), rising bars (performances), a bust (avatar) and a speech bubble (social).
  engine::media::Sprite pageGlyph[5];
};

// Made once per process.
const SceneSprites& Sprites();

// The icons texts name with <sprite=N> ("Default" asset): 0 a coin, 8 / 9 / 10 level, fall
// and rise marks, 13 the chart of page titles. Registered again by every scene build, as
// resources may have been cleared since.
void RegisterTextSprites();

}  // namespace scene
