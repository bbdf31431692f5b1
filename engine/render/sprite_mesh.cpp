#include "engine/render/sprite_mesh.h"

#include <algorithm>

namespace engine::render {

void AppendSprite(DrawList& list, const media::Sprite& sprite, RectF rect, Color32 color) {
  if (!sprite.CanDraw()) return;
  list.AddQuad(sprite.GetTexture(), rect, sprite.UvRect(), color);
}

float SlicedUnitsPerPixel(const media::Sprite& sprite, float referencePixelsPerUnit) {
  return referencePixelsPerUnit / sprite.PixelsPerUnit();
}

void AppendSlicedSprite(DrawList& list, const media::Sprite& sprite, RectF rect, Color32 color, float unitsPerPixel,
                        bool fillCenter) {
  if (!sprite.CanDraw()) return;
  const media::SpriteBorder& b = sprite.Border();
  if (b.IsZero()) {
    AppendSprite(list, sprite, rect, color);
    return;
  }
  // Border sizes in canvas units, shrunk together when the rect is too small.
  float l = b.left * unitsPerPixel, r = b.right * unitsPerPixel;
  float bo = b.bottom * unitsPerPixel, t = b.top * unitsPerPixel;
  if (l + r > rect.width && l + r > 0) {
    float k = rect.width / (l + r);
    l *= k;
    r *= k;
  }
  if (bo + t > rect.height && bo + t > 0) {
    float k = rect.height / (bo + t);
    bo *= k;
    t *= k;
  }
  const float xs[4] = {rect.x, rect.x + l, rect.XMax() - r, rect.XMax()};
  const float ys[4] = {rect.y, rect.y + bo, rect.YMax() - t, rect.YMax()};
  const RectF& sr = sprite.Rect();
  media::Vec2 uv0 = sprite.UvAt(0, 0), uv1 = sprite.UvAt(b.left, b.bottom);
  media::Vec2 uv2 = sprite.UvAt(sr.width - b.right, sr.height - b.top), uv3 = sprite.UvAt(sr.width, sr.height);
  const float us[4] = {uv0.x, uv1.x, uv2.x, uv3.x};
  const float vs[4] = {uv0.y, uv1.y, uv2.y, uv3.y};

  Vertex vertices[16];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) vertices[j * 4 + i] = {xs[i], ys[j], us[i], vs[j], color};
  }
  uint32_t indices[54];
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;  // empty cell
      auto bl = uint32_t(j * 4 + i);
      uint32_t quad[6] = {bl, bl + 1, bl + 5, bl, bl + 5, bl + 4};
      std::copy(quad, quad + 6, indices + n);
      n += 6;
    }
  }
  list.AddTriangles(sprite.GetTexture(), vertices, std::span<const uint32_t>(indices, size_t(n)));
}

}  // namespace engine::render
