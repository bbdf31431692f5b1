#pragma once
// The atlas data file of a sprite sheet: its named frames, in pixels with the origin at
// the sheet's top-left corner and y growing downward. Rotation and trimming are read and
// not applied (sheets are packed without rotating frames).
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/a_serialization_class.h"

struct FrameValues : SerializedRecord<FrameValues> {
  PALMARES_RECORD(FrameValues)
  int32_t X = 0;
  int32_t Y = 0;
  int32_t W = 0;
  int32_t H = 0;
  template <class V> void Visit(V& v) {
    v("X", "x", X);
    v("Y", "y", Y);
    v("W", "w", W);
    v("H", "h", H);
  }
};

struct FrameSize : SerializedRecord<FrameSize> {
  PALMARES_RECORD(FrameSize)
  int32_t W = 0;
  int32_t H = 0;
  template <class V> void Visit(V& v) {
    v("W", "w", W);
    v("H", "h", H);
  }
};

// Fractions of the sprite's width and height, origin at its bottom-left (0.5, 0.5 = centre).
struct FramePivot : SerializedRecord<FramePivot> {
  PALMARES_RECORD(FramePivot)
  float X = 0.5f;
  float Y = 0.5f;
  template <class V> void Visit(V& v) {
    v("X", "x", X);
    v("Y", "y", Y);
  }
};

struct AtlasFrame : SerializedRecord<AtlasFrame> {
  PALMARES_RECORD(AtlasFrame)
  std::string Filename;
  ::FrameValues FrameValues;
  bool Rotated = false;
  bool Trimmed = false;
  ::FrameValues SpriteSourceSize;
  FrameSize SourceSize;
  FramePivot Pivot;
  template <class V> void Visit(V& v) {
    v("Filename", "filename", Filename);
    v("FrameValues", "frame", FrameValues);
    v("Rotated", "rotated", Rotated);
    v("Trimmed", "trimmed", Trimmed);
    v("SpriteSourceSize", "spriteSourceSize", SpriteSourceSize);
    v("SourceSize", "sourceSize", SourceSize);
    v("Pivot", "pivot", Pivot);
  }
};

// Read and not used.
struct AtlasMeta : SerializedRecord<AtlasMeta> {
  PALMARES_RECORD(AtlasMeta)
  std::string App;
  float Version = 0;
  std::string Image;
  std::string Format;
  FrameSize Size;
  float Scale = 0;
  std::string SmartUpdate;
  template <class V> void Visit(V& v) {
    v("App", "app", App);
    v("Version", "version", Version);
    v("Image", "image", Image);
    v("Format", "format", Format);
    v("Size", "size", Size);
    v("Scale", "scale", Scale);
    v("SmartUpdate", "smartupdate", SmartUpdate);
  }
};

struct AtlasData : SerializedRecord<AtlasData> {
  PALMARES_RECORD(AtlasData)
  std::vector<AtlasFrame> Frames;  // one sprite each, in this order
  AtlasMeta Meta;
  template <class V> void Visit(V& v) {
    v("Frames", "frames", Frames);
    v("Meta", "meta", Meta);
  }
};
