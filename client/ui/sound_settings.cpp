/*
 * Keeps the look-up function behind Find, null until SetFinder installs one.
 */
#include "client/ui/sound_settings.h"

namespace {
SoundSettings* (*g_finder)() = nullptr;
}

SoundSettings* SoundSettings::Find() { return g_finder ? g_finder() : nullptr; }

bool SoundSettings::SetFinder(SoundSettings* (*finder)()) {
  g_finder = finder;
  return true;
}
