#include "client/skin/ui_skin_text_color.h"

#include "client/skin/skin_manager.h"
#include "engine/scene/loop.h"

void ui_SkinTextColor::OnStart() {
  started_ = true;
  Initialize();
}

void ui_SkinTextColor::OnActivate() {
  if (started_ && !subscribed_) Initialize();
}

void ui_SkinTextColor::OnDestroyed() { connection_.Disconnect(); }

void ui_SkinTextColor::Initialize() {
  SkinManager* manager = SkinManager::Instance();
  if (!manager) return;
  if (!graphic_) {
    graphic_ = GetComponent<engine::ui::Graphic>();
    if (graphic_) authoredColor_ = graphic_->color;
  }
  connection_.Disconnect();
  connection_ = manager->onSkinChanged.Connect([this](const Skin& skin) { Apply(skin); });
  subscribed_ = true;
  if (manager->CurrentSkin) Apply(*manager->CurrentSkin);
}

void ui_SkinTextColor::Apply(const Skin& skin) {
  engine::ui::Graphic* graphic = graphic_.Get();
  if (!graphic) return;
  graphic->SetColor(skin.Find(over) ? skinnedColor : authoredColor_);
}
