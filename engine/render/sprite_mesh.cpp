#include "engine/render/sprite_mesh.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace engine::render {
namespace {

// Whether every texel a nine-slice centre can sample is opaque white: the centre's texels
// and the ring of texels around them that bilinear filtering at its edges reaches. Such a
// centre draws exactly the vertex colour, so it can be a plain quad: no texture fetch, and
// no blending when the colour is opaque, which software GL fills several times faster.
// Worked out from the CPU pixels while the texture still has them (before its first upload,
// normally) and remembered per texture revision; unknown counts as no.
bool CentreIsOpaqueWhite(const media::Sprite& sprite) {
  const std::shared_ptr<media::Texture>& tex = sprite.GetTexture();
  if (!tex || tex->Format() != media::TextureFormat::RGBA8) return false;
  const media::SpriteBorder& b = sprite.Border();
  const RectF& sr = sprite.Rect();
  const int w = tex->Width(), h = tex->Height();
  const int x0 = std::max(0, int(std::floor(sr.x + b.left)) - 1);
  const int y0 = std::max(0, int(std::floor(sr.y + b.bottom)) - 1);
  const int x1 = std::min(w, int(std::ceil(sr.x + sr.width - b.right)) + 1);
  const int y1 = std::min(h, int(std::ceil(sr.y + sr.height - b.top)) + 1);
  if (x1 <= x0 || y1 <= y0) return false;

  struct Entry {
    std::weak_ptr<media::Texture> texture;
    uint64_t revision;
    int x0, y0, x1, y1;
    bool white;
  };
  static std::mutex mutex;
  static std::vector<Entry> known;
  std::lock_guard lock(mutex);
  for (auto it = known.begin(); it != known.end();) {
    auto t = it->texture.lock();
    if (!t) {
      it = known.erase(it);  // the texture is gone (its address may come back as another)
      continue;
    }
    if (t == tex && it->revision == tex->Revision() && it->x0 == x0 && it->y0 == y0 && it->x1 == x1 && it->y1 == y1)
      return it->white;
    ++it;
  }
  if (!tex->HasCpuData()) return false;
  const auto& px = tex->CpuData();
  bool white = true;
  for (int y = y0; y < y1 && white; ++y)
    for (int x = x0; x < x1 && white; ++x) {
      const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      white = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
    }
  known.push_back({tex, tex->Revision(), x0, y0, x1, y1, white});
  return white;
}

}  // namespace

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
  // An opaque white centre goes first as a plain quad (the cells do not overlap, so the
  // order does not show).
  bool plainCentre = fillCenter && xs[2] > xs[1] && ys[2] > ys[1] && CentreIsOpaqueWhite(sprite);
  if (plainCentre) list.AddRect({xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]}, color);
  uint32_t indices[54];
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && (!fillCenter || plainCentre)) continue;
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
