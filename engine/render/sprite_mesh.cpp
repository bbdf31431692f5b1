#include "engine/render/sprite_mesh.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace engine::render {
namespace {

// The part of a nine-slice that samples only opaque white texels draws exactly the vertex
// colour, so it can be plain quads: no texture fetch, and no blending when the colour is
// opaque, which software GL fills several times faster. That part is the centre (when every
// texel it can sample is white: its own and the ring bilinear filtering reaches around
// it), grown into the four edge cells as far as their texels stay white (a rounded panel
// is white up to its rim). Worked out from the CPU pixels while the texture still has them
// (before its first upload, normally) and remembered per texture revision; unknown counts
// as not white.
struct WhiteCross {
  bool centre = false;
  // Per edge cell: how far from the sprite's outer edge (texels) the plain part may start;
  // the border's size when it cannot grow into that cell.
  float left = 0, bottom = 0, right = 0, top = 0;
};

WhiteCross FindWhiteCross(const media::Sprite& sprite, const media::SpriteBorder& bd) {
  WhiteCross none;
  none.left = bd.left, none.bottom = bd.bottom, none.right = bd.right, none.top = bd.top;
  const std::shared_ptr<media::Texture>& tex = sprite.GetTexture();
  if (!tex || tex->Format() != media::TextureFormat::RGBA8) return none;
  const RectF& sr = sprite.Rect();
  const int w = tex->Width(), h = tex->Height();
  // Texels the centre samples, its filtering ring included.
  const int x0 = std::max(0, int(std::floor(sr.x + bd.left)) - 1);
  const int y0 = std::max(0, int(std::floor(sr.y + bd.bottom)) - 1);
  const int x1 = std::min(w, int(std::ceil(sr.x + sr.width - bd.right)) + 1);
  const int y1 = std::min(h, int(std::ceil(sr.y + sr.height - bd.top)) + 1);
  if (x1 <= x0 || y1 <= y0) return none;

  struct Entry {
    std::weak_ptr<media::Texture> texture;
    uint64_t revision;
    RectF rect;
    media::SpriteBorder border;
    WhiteCross cross;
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
    const RectF& r = it->rect;
    const media::SpriteBorder& e = it->border;
    if (t == tex && it->revision == tex->Revision() && r.x == sr.x && r.y == sr.y && r.width == sr.width &&
        r.height == sr.height && e.left == bd.left && e.bottom == bd.bottom && e.right == bd.right && e.top == bd.top)
      return it->cross;
    ++it;
  }
  if (!tex->HasCpuData()) return none;
  const auto& px = tex->CpuData();
  auto white = [&](int xa, int ya, int xb, int yb) {  // every texel of [xa, xb) x [ya, yb)
    for (int y = std::max(0, ya); y < std::min(h, yb); ++y)
      for (int x = std::max(0, xa); x < std::min(w, xb); ++x) {
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != 255) return false;
      }
    return true;
  };
  WhiteCross cross = none;
  cross.centre = white(x0, y0, x1, y1);
  if (cross.centre) {
    // Grow outwards one texel row (column) at a time while the texels stay white; the plain
    // part then starts a texel inside the last white one, so filtering there still only
    // reaches white texels.
    int k = y0;
    while (k - 1 >= 0 && float(k - 1) >= sr.y && white(x0, k - 1, x1, k)) --k;
    cross.bottom = std::min(bd.bottom, float(k + 1) - sr.y);
    k = y1;
    while (k + 1 <= h && float(k + 1) <= sr.y + sr.height && white(x0, k, x1, k + 1)) ++k;
    cross.top = std::min(bd.top, sr.y + sr.height - float(k - 1));
    k = x0;
    while (k - 1 >= 0 && float(k - 1) >= sr.x && white(k - 1, y0, k, y1)) --k;
    cross.left = std::min(bd.left, float(k + 1) - sr.x);
    k = x1;
    while (k + 1 <= w && float(k + 1) <= sr.x + sr.width && white(k, y0, k + 1, y1)) ++k;
    cross.right = std::min(bd.right, sr.x + sr.width - float(k - 1));
  }
  known.push_back({tex, tex->Revision(), sr, bd, cross});
  return cross;
}


// The nine cells of `b` (texels) over rect, the borders l, r, bo, t canvas units wide.
void AppendNineCells(DrawList& list, const media::Sprite& sprite, const media::SpriteBorder& b, RectF rect,
                     Color32 color, float l, float r, float bo, float t, bool fillCenter) {
  // Border sizes shrunk together when the rect is too small.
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

  // A pill (borders met along one axis) has no centre cell but still a plain band across the
  // other: the two stubs, or the centre row grown into the side edges.
  const WhiteCross cross = fillCenter && (xs[2] > xs[1] || ys[2] > ys[1]) ? FindWhiteCross(sprite, b) : WhiteCross{};
  if (!cross.centre) {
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
    return;
  }
  // Six grid lines per axis: each border cell split where its white part starts. The plain
  // cross (centre band and the two stubs above and below it) goes first, then the textured
  // corners and the outer strips of the edges; cells share their grid lines exactly.
  auto at = [](float from, float to, float part, float whole) { return whole > 0 ? from + (to - from) * (part / whole) : to; };
  const float gx[6] = {xs[0], at(xs[0], xs[1], cross.left, b.left), xs[1], xs[2],
                       at(xs[3], xs[2], cross.right, b.right), xs[3]};
  const float gu[6] = {us[0], at(us[0], us[1], cross.left, b.left), us[1], us[2],
                       at(us[3], us[2], cross.right, b.right), us[3]};
  const float gy[6] = {ys[0], at(ys[0], ys[1], cross.bottom, b.bottom), ys[1], ys[2],
                       at(ys[3], ys[2], cross.top, b.top), ys[3]};
  const float gv[6] = {vs[0], at(vs[0], vs[1], cross.bottom, b.bottom), vs[1], vs[2],
                       at(vs[3], vs[2], cross.top, b.top), vs[3]};
  Vertex grid[36];
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) grid[j * 6 + i] = {gx[i], gy[j], gu[i], gv[j], color};
  // Cells as grid line ranges {i0, i1, j0, j1}.
  struct Cell {
    int i0, i1, j0, j1;
  };
  auto append = [&](const Cell* cells, int count, const std::shared_ptr<media::Texture>& texture) {
    uint32_t indices[6 * 8];
    int n = 0;
    for (int c = 0; c < count; ++c) {
      const Cell& k = cells[c];
      if (gx[k.i1] <= gx[k.i0] || gy[k.j1] <= gy[k.j0]) continue;  // empty cell
      uint32_t bl = uint32_t(k.j0 * 6 + k.i0), br = uint32_t(k.j0 * 6 + k.i1);
      uint32_t tr = uint32_t(k.j1 * 6 + k.i1), tl = uint32_t(k.j1 * 6 + k.i0);
      uint32_t quad[6] = {bl, br, tr, bl, tr, tl};
      std::copy(quad, quad + 6, indices + n);
      n += 6;
    }
    if (n > 0) list.AddTriangles(texture, grid, std::span<const uint32_t>(indices, size_t(n)));
  };
  static constexpr Cell kPlain[3] = {{1, 4, 2, 3}, {2, 3, 1, 2}, {2, 3, 3, 4}};
  static constexpr Cell kTextured[8] = {{0, 2, 0, 2}, {3, 5, 0, 2}, {0, 2, 3, 5}, {3, 5, 3, 5},
                                        {2, 3, 0, 1}, {2, 3, 4, 5}, {0, 1, 2, 3}, {4, 5, 2, 3}};
  append(kPlain, 3, nullptr);
  append(kTextured, 8, sprite.GetTexture());
}

// The largest centred rectangle of a sprite without borders whose texels, and the ring
// filtering reaches around it, are all opaque white (the inside of a disc), as borders in
// texels: drawn as nine cells, that part is plain colour. Zero when it would be small.
// Remembered per texture revision, like the cross.
media::SpriteBorder FindWhiteCore(const media::Sprite& sprite) {
  const std::shared_ptr<media::Texture>& tex = sprite.GetTexture();
  if (!tex || tex->Format() != media::TextureFormat::RGBA8) return {};
  const RectF& sr = sprite.Rect();
  struct Entry {
    std::weak_ptr<media::Texture> texture;
    uint64_t revision;
    RectF rect;
    media::SpriteBorder core;
  };
  static std::mutex mutex;
  static std::vector<Entry> known;
  std::lock_guard lock(mutex);
  for (auto it = known.begin(); it != known.end();) {
    auto t = it->texture.lock();
    if (!t) {
      it = known.erase(it);
      continue;
    }
    const RectF& r = it->rect;
    if (t == tex && it->revision == tex->Revision() && r.x == sr.x && r.y == sr.y && r.width == sr.width &&
        r.height == sr.height)
      return it->core;
    ++it;
  }
  if (!tex->HasCpuData() || sr.width < 16 || sr.height < 16) return {};
  const int w = tex->Width(), h = tex->Height();
  const int x0 = int(std::ceil(sr.x)), y0 = int(std::ceil(sr.y));
  const int x1 = int(std::floor(sr.x + sr.width)), y1 = int(std::floor(sr.y + sr.height));
  if (x0 < 0 || y0 < 0 || x1 > w || y1 > h || x1 - x0 < 16 || y1 - y0 < 16) return {};
  const auto& px = tex->CpuData();
  auto white = [&](int xa, int ya, int xb, int yb) {
    for (int y = ya; y < yb; ++y)
      for (int x = xa; x < xb; ++x) {
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != 255) return false;
      }
    return true;
  };
  // Grow a centred square (a rectangle of the sprite's proportions) one texel a side at a
  // time; the white part tested is a texel wider than the plain part on every side.
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  int k = 0;
  while (cx - k - 2 >= x0 && cy - k - 2 >= y0 && cx + k + 2 <= x1 && cy + k + 2 <= y1 &&
         white(cx - k - 2, cy - k - 2, cx + k + 2, cy + k + 2))
    ++k;
  media::SpriteBorder core;
  // Worth it when the plain square is at least a third of the sprite's width.
  if (3 * 2 * k >= x1 - x0) {
    core.left = float(cx - k) - sr.x, core.right = sr.x + sr.width - float(cx + k);
    core.bottom = float(cy - k) - sr.y, core.top = sr.y + sr.height - float(cy + k);
  }
  known.push_back({tex, tex->Revision(), sr, core});
  return core;
}

}  // namespace

void AppendSprite(DrawList& list, const media::Sprite& sprite, RectF rect, Color32 color) {
  if (!sprite.CanDraw()) return;
  const RectF& sr = sprite.Rect();
  const media::SpriteBorder core = sr.width > 0 && sr.height > 0 && rect.width > 0 && rect.height > 0
                                       ? FindWhiteCore(sprite)
                                       : media::SpriteBorder{};
  if (core.IsZero()) {
    list.AddQuad(sprite.GetTexture(), rect, sprite.UvRect(), color);
    return;
  }
  const float kx = rect.width / sr.width, ky = rect.height / sr.height;
  AppendNineCells(list, sprite, core, rect, color, core.left * kx, core.right * kx, core.bottom * ky, core.top * ky,
                  true);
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
  AppendNineCells(list, sprite, b, rect, color, b.left * unitsPerPixel, b.right * unitsPerPixel,
                  b.bottom * unitsPerPixel, b.top * unitsPerPixel, fillCenter);
}


}  // namespace engine::render
