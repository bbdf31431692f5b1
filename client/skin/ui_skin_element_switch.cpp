#include "client/skin/ui_skin_element_switch.h"

#include "client/skin/skin_manager.h"
#include "engine/scene/loop.h"

void ui_SkinElementSwitch::OnStart() {
  started_ = true;
  Initialize();
}

void ui_SkinElementSwitch::OnActivate() {
  if (started_ && !skinManager) Initialize();
}

void ui_SkinElementSwitch::OnDestroyed() { connection_.Disconnect(); }

void ui_SkinElementSwitch::Initialize() {
  SkinManager* manager = SkinManager::Instance();
  if (!manager) return;
  skinManager = manager;
  if (!imageToSwitch) {
    imageToSwitch = GetComponent<engine::ui::Image>();
    if (imageToSwitch) {
      imageType = imageToSwitch->type;
      authoredSprite_ = imageToSwitch->sprite;
      authoredColor_ = imageToSwitch->color;
    }
  }
  connection_.Disconnect();
  connection_ = manager->onSkinChanged.Connect([this](const Skin& skin) { SwitchSkin(skin); });
  if (manager->CurrentSkin) SwitchSkin(*manager->CurrentSkin);
}

void ui_SkinElementSwitch::SwitchSkin(const Skin& _newSkin) {
  engine::ui::Image* image = imageToSwitch.Get();
  if (!image) return;
  if (colorTint) {
    image->SetColor(_newSkin.colorTint);
    return;
  }
  if (const engine::media::Sprite* sprite = _newSkin.Find(type)) {
    image->sprite = *sprite;
    image->type = imageType;
    image->SetColor(engine::ui::Color::White());
  } else {
    image->sprite = authoredSprite_;
    image->type = imageType;
    image->SetColor(authoredColor_);
  }
  engine::MarkDirty(Owner());
}
