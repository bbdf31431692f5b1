/*
 * Connects a themed component to the SkinManager in OnStart, with activation as a later retry if
 * there was none.
 */
#include "client/skin/skin_follower.h"

#include "client/skin/skin_manager.h"

void SkinFollower::OnStart() {
  started_ = true;
  Initialize();
}

void SkinFollower::OnActivate() {
  if (started_ && !skinManager) Initialize();
}

void SkinFollower::OnDestroyed() { connection_.Disconnect(); }

void SkinFollower::Initialize() {
  SkinManager* manager = SkinManager::Instance();
  if (!manager) return;
  skinManager = manager;
  // A repeated Initialize must not capture again: the component may already wear a skin, which
  // would then be remembered as authored.
  if (!captured_) {
    captured_ = true;
    Capture();
  }
  connection_.Disconnect();
  connection_ = manager->onSkinChanged.Connect([this](const Skin& skin) { ApplySkin(skin); });
  if (manager->CurrentSkin) ApplySkin(*manager->CurrentSkin);
}
