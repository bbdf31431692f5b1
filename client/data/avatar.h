#pragma once
// The avatar carried inside a player's details. Only its plain values are bound here;
// the element records (base, cloth, eyes, ...) belong to the avatar subsystem, which
// extends this record. Keys it does not bind yet are ignored on read.
#include <cstdint>
#include <string>

#include "client/core/a_serialization_class.h"

struct Avatar : SerializedRecord<Avatar> {
  PALMARES_RECORD(Avatar)
  std::string EyesColor;
  std::string HairColor;
  std::string MouthColor;
  int32_t Gender = 0;
  std::string Thumbnail;

  template <class V> void Visit(V& v) {
    v("EyesColor", "eyes_color", EyesColor);
    v("HairColor", "hair_color", HairColor);
    v("MouthColor", "mouth_color", MouthColor);
    v("Gender", "gender", Gender);
    v("Thumbnail", "thumbnail", Thumbnail);
  }
};
