#pragma once
// A visual theme the server publishes for the player: a sprite sheet with its atlas data
// file, a full-screen background, an icon and a tint colour.
#include <string>

#include "client/core/a_serialization_class.h"

struct Theme : SerializedRecord<Theme> {
  PALMARES_RECORD(Theme)
  std::string Id;
  std::string Name;
  std::string Color;  // six hex digits, no "#": the skin's tint
  std::string Background;
  std::string BackgroundDxt;
  std::string Spritesheet;  // absolute
  std::string SpritesheetDxt;
  std::string Datafile;  // absolute
  std::string Icon;
  bool Unlocked = false;
  template <class V> void Visit(V& v) {
    v("Id", "id", Id);
    v("Name", "name", Name);
    v("Color", "color", Color);
    v("Background", "background", Background);
    v("BackgroundDxt", "background_dxt", BackgroundDxt);
    v("Spritesheet", "spritesheet", Spritesheet);
    v("SpritesheetDxt", "spritesheet_dxt", SpritesheetDxt);
    v("Datafile", "datafile", Datafile);
    v("Icon", "icon", Icon);
    v("Unlocked", "unlocked", Unlocked);
  }
};
