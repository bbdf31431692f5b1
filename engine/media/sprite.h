#pragma once
// Sprite: a rectangle of a texture, in texture pixels with origin bottom-left
// (the texture's row 0 is its bottom row, see texture.h), with a pivot
// (0..1 inside the rectangle, (0.5, 0.5) = centre), pixels per unit, nine-slice
// borders (left, bottom, right, top, in pixels), extrusion and mesh kind.
// Value type: copies share the texture. A sprite whose texture is missing or
// destroyed cannot draw (CanDraw() false) and everything drawing it draws nothing.
#include <memory>
#include <string>

#include "engine/media/geometry.h"
#include "engine/media/texture.h"

namespace engine::media {

struct SpriteBorder {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// Tight meshes are drawn as the full rectangle.
enum class SpriteMeshKind { FullRect, Tight };

class Sprite {
 public:
  Sprite() = default;
  // A zero-sized rect means the whole texture.
  Sprite(std::shared_ptr<Texture> texture, RectF rect = {}, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
         SpriteBorder border = {}, std::string name = {});

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  const RectF& Rect() const { return rect_; }
  Vec2 Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const SpriteBorder& Border() const { return border_; }
  void SetBorder(SpriteBorder b) { border_ = b; }
  int Extrude() const { return extrude_; }
  void SetExtrude(int pixels) { extrude_ = pixels; }
  SpriteMeshKind MeshKind() const { return meshKind_; }
  void SetMeshKind(SpriteMeshKind k) { meshKind_ = k; }

  bool CanDraw() const { return texture_ && !texture_->IsDestroyed() && rect_.width > 0 && rect_.height > 0; }
  // Texture coordinates of the rect: (u0, v0) bottom-left .. (u1, v1) top-right, v = 0 at row 0.
  RectF UvRect() const;
  // UV of a point given in pixels relative to the rect's bottom-left corner.
  Vec2 UvAt(float px, float py) const;
  // Rect size divided by pixels per unit.
  Vec2 SizeInUnits() const;

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  RectF rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  SpriteBorder border_;
  int extrude_ = 0;
  SpriteMeshKind meshKind_ = SpriteMeshKind::FullRect;
};

}  // namespace engine::media
