/*
 * Maps a pixel rectangle of a shared texture to UV coordinates and world units.
 */
#include "engine/media/sprite.h"

namespace engine::media {

// A pixelsPerUnit that is not positive becomes 100, so SizeInUnits has a non-zero divisor.
Sprite::Sprite(std::shared_ptr<Texture> texture, RectF rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border,
               std::string name)
    : name_(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      border_(border) {
  // The rect is replaced entirely, including its x and y, when either side is not positive.
  if (texture_ && (rect_.width <= 0 || rect_.height <= 0)) {
    rect_ = {0, 0, float(texture_->Width()), float(texture_->Height())};
  }
  if (name_.empty() && texture_) name_ = texture_->Name();
}

RectF Sprite::UvRect() const {
  if (!texture_ || texture_->Width() <= 0 || texture_->Height() <= 0) return {0, 0, 1, 1};
  float tw = float(texture_->Width()), th = float(texture_->Height());
  return {rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th};
}

// No clamping: points outside the rect give UVs outside it. In a 256-wide texture, px 32 in a rect
// at x = 64 gives u = 0.375.
Vec2 Sprite::UvAt(float px, float py) const {
  if (!texture_ || texture_->Width() <= 0 || texture_->Height() <= 0) return {0, 0};
  return {(rect_.x + px) / float(texture_->Width()), (rect_.y + py) / float(texture_->Height())};
}

Vec2 Sprite::SizeInUnits() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

}  // namespace engine::media
