/*
 * Reads the graphic's colour before a skin is applied, then chooses between it and skinnedColor by
 * whether Find succeeds.
 */
#include "client/skin/ui_skin_text_color.h"

#include "engine/scene/scene_object.h"

void ui_SkinTextColor::Capture() {
  graphic_ = GetComponent<engine::ui::Graphic>();
  if (graphic_) authoredColor_ = graphic_->color;
}

void ui_SkinTextColor::ApplySkin(const Skin& skin) {
  if (engine::ui::Graphic* graphic = graphic_.Get()) graphic->SetColor(skin.Find(over) ? skinnedColor : authoredColor_);
}
