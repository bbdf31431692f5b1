#pragma once
// The user's sound and music switches as the sound and music players read them. The
// settings service of the shell (SettingsManager) implements them and installs the look-up
// when its file is part of the program: Find() then answers SettingsManager::Instance(),
// which finds or creates the one service. Without it Find() answers none and the players
// play.
#include "engine/core/event.h"

class SoundSettings {
 public:
  virtual ~SoundSettings() = default;
  virtual bool IsMusicOn() = 0;
  virtual bool IsSoundsOn() = 0;

  // Raised with the new value on every write of the switch.
  engine::Event<bool> onSettingSoundsSettingsChanged;
  engine::Event<bool> onSettingMusicSettingsChanged;

  // The live settings, or none.
  static SoundSettings* Find();
  // Installs the look-up; returns true (so a file can install it while it is loaded).
  static bool SetFinder(SoundSettings* (*finder)());
};
